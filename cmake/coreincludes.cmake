# drivoq_forbid_widget_includes(<target>): before <target> compiles, check-core-includes.cmake
# looks through its source files for an include of a header that only QtWidgets has.

# The header names only QtWidgets has (not QtCore, QtGui or QtSql), in a list file.
function(drivoq_widget_header_names out_file)
    set(_widgets_dir "")
    get_target_property(_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
    foreach(_dir IN LISTS _dirs)
        if(_dir MATCHES "/QtWidgets$")
            set(_widgets_dir "${_dir}")
        endif()
    endforeach()
    if(NOT _widgets_dir)
        message(FATAL_ERROR "QtWidgets headers not found")
    endif()
    file(GLOB _names RELATIVE "${_widgets_dir}" "${_widgets_dir}/*")
    set(_shared "")
    foreach(_module Core Gui Sql)
        get_target_property(_dirs Qt6::${_module} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(_dir IN LISTS _dirs)
            if(_dir MATCHES "/Qt${_module}$")
                file(GLOB _more RELATIVE "${_dir}" "${_dir}/*")
                list(APPEND _shared ${_more})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_ITEM _names ${_shared} private)
    list(JOIN _names "\n" _text)
    file(GENERATE OUTPUT "${out_file}" CONTENT "${_text}\n")
endfunction()

function(drivoq_forbid_widget_includes target)
    set(_forbidden "${CMAKE_CURRENT_BINARY_DIR}/${target}-widget-headers.txt")
    drivoq_widget_header_names("${_forbidden}")
    get_target_property(_sources ${target} SOURCES)
    list(FILTER _sources INCLUDE REGEX "\\.(h|hpp|cpp|cc|cxx)$")
    list(JOIN _sources "\n" _text)
    set(_list "${CMAKE_CURRENT_BINARY_DIR}/${target}-files.txt")
    file(GENERATE OUTPUT "${_list}" CONTENT "${_text}\n")
    set(_stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}-includes.checked")
    add_custom_command(OUTPUT "${_stamp}"
        COMMAND ${CMAKE_COMMAND} -DFILES=${_list} -DFORBIDDEN=${_forbidden} -DSTAMP=${_stamp}
                -P ${PROJECT_SOURCE_DIR}/cmake/check-core-includes.cmake
        DEPENDS ${_sources} "${_list}" "${_forbidden}" ${PROJECT_SOURCE_DIR}/cmake/check-core-includes.cmake
        COMMENT "Checking that ${target} includes no widget header"
        VERBATIM)
    add_custom_target(${target}_includes DEPENDS "${_stamp}")
    add_dependencies(${target} ${target}_includes)
endfunction()
