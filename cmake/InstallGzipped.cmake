# SPDX-License-Identifier: GPL-3.0-or-later
# Debian installs manual pages and changelogs compressed, with no time stamp in them.
#   install_gzipped(<absolute path of the file> <destination folder>)
function(install_gzipped source destination)
    get_filename_component(name ${source} NAME)
    set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${gzipped}
        COMMAND gzip -9 -n -c ${source} > ${gzipped}
        DEPENDS ${source}
        VERBATIM)
    string(MAKE_C_IDENTIFIER ${name} target)
    add_custom_target(gzipped_${target} ALL DEPENDS ${gzipped})
    install(FILES ${gzipped} DESTINATION ${destination})
endfunction()
