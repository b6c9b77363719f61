# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless every include goes where its folder's README allows:
#   cmake -DROOT=<source folder> -P include_directions.cmake
#
# A part is a top-level folder with a README.md or a CMakeLists.txt and C++ sources, or a
# folder beneath one with a README.md of its own (window/courbes). Its README holds one line
#   May use: calc, fast, Qt
# naming the parts it may include, "Qt" and "QCustomPlot" for those libraries, "every folder"
# for all parts, or "nothing". Other libraries (the standard one, nlohmann-json, GoogleTest,
# emscripten) are not checked.
cmake_minimum_required(VERSION 3.25)

# Only these may use Qt: the parts below them stay buildable for the page and the command line.
set(front_ends app bench tests tools window window/courbes)

# Includes that break the direction today, each listed until the code it names has moved.
set(known_exceptions)

set(failures)
macro(fail)
    string(CONCAT failure ${ARGN})
    list(APPEND failures "${failure}")
endmacro()

function(has_sources folder result)
    file(GLOB_RECURSE sources ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
    list(FILTER sources EXCLUDE REGEX "/node_modules/")
    list(LENGTH sources count)
    if(count GREATER 0)
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The parts, deepest last so that a longer folder wins when an include is matched.
file(GLOB children LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(parts)
foreach(child ${children})
    if(NOT IS_DIRECTORY ${ROOT}/${child} OR child MATCHES "^\\.")
        continue()
    endif()
    if(NOT EXISTS ${ROOT}/${child}/README.md AND NOT EXISTS ${ROOT}/${child}/CMakeLists.txt)
        continue()
    endif()
    has_sources(${child} with_sources)
    if(NOT with_sources)
        continue()
    endif()
    list(APPEND parts ${child})
    file(GLOB_RECURSE inner_readmes RELATIVE ${ROOT} ${ROOT}/${child}/*/README.md)
    list(FILTER inner_readmes EXCLUDE REGEX "/node_modules/")
    foreach(readme ${inner_readmes})
        get_filename_component(inner ${readme} DIRECTORY)
        has_sources(${inner} with_sources)
        if(with_sources)
            list(APPEND parts ${inner})
        endif()
    endforeach()
endforeach()

# The part a path inside the tree belongs to: the longest part it lies in, or nothing.
function(part_of path result)
    set(found "")
    set(found_length 0)
    foreach(part ${parts})
        string(LENGTH "${part}/" length)
        string(SUBSTRING "${path}" 0 ${length} head)
        if(head STREQUAL "${part}/" AND length GREATER found_length)
            set(found ${part})
            set(found_length ${length})
        endif()
    endforeach()
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

# Each part's allowed names, from its README's line.
foreach(part ${parts})
    set(readme ${part}/README.md)
    set(checked_${part} FALSE)
    if(NOT EXISTS ${ROOT}/${readme})
        fail("${readme} is missing: write it, with a line \"May use: …\" naming "
                             "the folders ${part}/ may include")
        continue()
    endif()
    file(STRINGS ${ROOT}/${readme} lines REGEX "^May use: ")
    list(LENGTH lines count)
    if(NOT count EQUAL 1)
        fail("${readme} needs exactly one line \"May use: …\" naming the "
                             "folders ${part}/ may include (found ${count})")
        continue()
    endif()
    string(REGEX REPLACE "^May use: (.*)$" "\\1" names "${lines}")
    string(REGEX REPLACE "\\.[ \t]*$" "" names "${names}")
    string(REPLACE "," ";" names "${names}")
    set(allowed)
    foreach(name ${names})
        string(STRIP "${name}" name)
        if(name STREQUAL "every folder")
            list(APPEND allowed ${parts})
        elseif(name STREQUAL "Qt" OR name STREQUAL "QCustomPlot")
            if(NOT part IN_LIST front_ends)
                fail("${readme} lets ${part}/ use ${name}, which only the "
                                     "front ends may use (${front_ends})")
            endif()
            list(APPEND allowed ${name})
        elseif(name STREQUAL "nothing")
        elseif(name IN_LIST parts)
            list(APPEND allowed ${name})
        else()
            fail("${readme}: \"${name}\" in \"May use:\" is no folder of the "
                                 "tree (nor Qt, QCustomPlot, every folder, nothing)")
        endif()
    endforeach()
    set(allowed_${part} ${allowed})
    set(checked_${part} TRUE)
endforeach()

# Every include of every part's sources, held to that part's line.
set(exceptions_seen)
foreach(part ${parts})
    if(NOT checked_${part})
        continue()  # its README is told above
    endif()
    file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${part}/*.cpp ${ROOT}/${part}/*.h)
    list(FILTER sources EXCLUDE REGEX "/node_modules/")
    foreach(source ${sources})
        part_of(${source} owner)
        if(NOT owner STREQUAL part)
            continue()  # it belongs to a part deeper down
        endif()
        file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]*[>\"]).*$" "\\1" target
                                 "${line}")
            string(SUBSTRING "${target}" 1 -1 header)
            string(REGEX REPLACE "[>\"]$" "" header "${header}")
            if(target MATCHES "^<qcustomplot")
                set(used QCustomPlot)
            elseif(target MATCHES "^<Q")
                set(used Qt)
            elseif(target MATCHES "^\"")
                part_of(${header} used)
                if(used STREQUAL "" OR used STREQUAL part)
                    continue()
                endif()
            else()
                continue()
            endif()
            if(used IN_LIST allowed_${part})
                continue()
            endif()
            set(pair "${source} -> ${header}")
            if(pair IN_LIST known_exceptions)
                list(APPEND exceptions_seen "${pair}")
                continue()
            endif()
            fail("${source} includes ${header}, but ${part}/README.md does not "
                                 "let ${part}/ use ${used}")
        endforeach()
    endforeach()
endforeach()

foreach(pair ${known_exceptions})
    string(REGEX REPLACE "/.*" "" part "${pair}")
    if(checked_${part} AND NOT pair IN_LIST exceptions_seen)
        fail("the known exception \"${pair}\" is gone: remove it from "
                             "tests/include_directions.cmake")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " listed)
    message(FATAL_ERROR "includes against the direction of the parts:\n  ${listed}")
endif()
