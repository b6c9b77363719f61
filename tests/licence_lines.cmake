# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless every source file names its licence in its first lines:
#   cmake -DROOT=<source folder> -P licence_lines.cmake
set(folders analysis antenna app bench calc cli cmake engine fast feedline formats fullmodel fuzz
    measured packaging present tests text tools window)
set(patterns)
foreach(folder ${folders})
    list(APPEND patterns ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.sh
         ${ROOT}/${folder}/*.1 ${ROOT}/${folder}/CMakeLists.txt ${ROOT}/${folder}/*.cmake)
endforeach()
# The web edition's page and build too, without the npm packages it installs.
foreach(pattern *.cpp *.js *.mjs *.html *.css *.cmake CMakeLists.txt)
    list(APPEND patterns ${ROOT}/web/${pattern})
endforeach()
list(APPEND patterns ${ROOT}/tests/*.mjs)
file(GLOB_RECURSE sources ${patterns})
list(FILTER sources EXCLUDE REGEX "/web/node_modules/")
list(APPEND sources ${ROOT}/CMakeLists.txt ${ROOT}/.ci/run)
set(missing)
foreach(source ${sources})
    file(READ ${source} opening LIMIT 200)
    if(NOT opening MATCHES "SPDX-License-Identifier: GPL-3\\.0-or-later")
        list(APPEND missing ${source})
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " listed)
    message(FATAL_ERROR "without the licence line:\n  ${listed}")
endif()
