# Puts beside the Windows programs what they load: the DLLs their PE imports name (and the
# imports of those, and of the Qt plugins), found in the cross-built Qt and the mingw runtime,
# the Qt plugins they load, and the report's fonts. The list comes from the imports, not from
# a hand-kept list; an import that is neither found nor a Windows system DLL fails the step.
#
# Run as a script (cmake -P) or included from an install rule, with:
#   VEXLO_DEPLOY_DIR        where the programs are, and where the rest goes
#   VEXLO_DEPLOY_PROGRAMS   the programs and modules (file names in VEXLO_DEPLOY_DIR), ;-separated
#   VEXLO_DEPLOY_PLUGINS    Qt plugins as SUBFOLDER/NAME.dll, ;-separated
#   VEXLO_DEPLOY_LIBRARIES  DLLs the programs load at run time (libpq), full paths, ;-separated
#   VEXLO_QT_WINDOWS        the cross-built Qt's prefix
#   VEXLO_MINGW_RUNTIME     folders of the mingw runtime DLLs, ;-separated
#   VEXLO_DEPLOY_FONTS      font files for the fonts folder, ;-separated
#   VEXLO_OBJDUMP           the mingw objdump
cmake_minimum_required(VERSION 3.25)

foreach(variable VEXLO_DEPLOY_DIR VEXLO_DEPLOY_PROGRAMS VEXLO_QT_WINDOWS VEXLO_OBJDUMP)
    if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
        message(FATAL_ERROR "DeployRuntime: ${variable} is not set")
    endif()
endforeach()

# What Windows itself provides (and wine, which stands in for it): the DLLs of a Windows 10
# installation that the programs and Qt import. A DLL not found among ours must be one of them.
set(windows_system_dlls
    advapi32 authz bcrypt comctl32 comdlg32 crypt32 d3d11 d3d12 d3d9 dwmapi dwrite dxgi gdi32
    imm32 kernel32 mpr msvcrt netapi32 ntdll ole32 oleaut32 rpcrt4 secur32 setupapi shcore
    shell32 shlwapi user32 userenv uxtheme version winmm winspool.drv ws2_32 wtsapi32 iphlpapi
    dnsapi ncrypt normaliz cfgmgr32 wldap32 winhttp)

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${VEXLO_OBJDUMP})

set(executables)
set(modules)
foreach(program IN LISTS VEXLO_DEPLOY_PROGRAMS)
    if(program MATCHES "\\.exe$")
        list(APPEND executables ${VEXLO_DEPLOY_DIR}/${program})
    else()
        list(APPEND modules ${VEXLO_DEPLOY_DIR}/${program})
    endif()
endforeach()
foreach(library IN LISTS VEXLO_DEPLOY_LIBRARIES)
    file(COPY ${library} DESTINATION ${VEXLO_DEPLOY_DIR})
    get_filename_component(name ${library} NAME)
    list(APPEND modules ${VEXLO_DEPLOY_DIR}/${name})
endforeach()
foreach(plugin IN LISTS VEXLO_DEPLOY_PLUGINS)
    get_filename_component(folder ${plugin} DIRECTORY)
    file(MAKE_DIRECTORY ${VEXLO_DEPLOY_DIR}/${folder})
    file(COPY ${VEXLO_QT_WINDOWS}/plugins/${plugin} DESTINATION ${VEXLO_DEPLOY_DIR}/${folder})
    list(APPEND modules ${VEXLO_DEPLOY_DIR}/${plugin})
endforeach()

# CMake asks for the imports by their lower-case names, as Windows finds them; the build
# machine's file system tells case. A folder of lower-case links to the DLLs answers.
set(lower_dir ${VEXLO_DEPLOY_DIR}/.dll-names)
file(REMOVE_RECURSE ${lower_dir})
file(MAKE_DIRECTORY ${lower_dir})
# The run-time libraries' own folders hold what they import (libpq: OpenSSL's two DLLs).
set(library_folders)
foreach(library IN LISTS VEXLO_DEPLOY_LIBRARIES)
    get_filename_component(folder ${library} DIRECTORY)
    list(APPEND library_folders ${folder})
endforeach()
foreach(folder ${VEXLO_QT_WINDOWS}/bin ${VEXLO_MINGW_RUNTIME} ${library_folders})
    file(GLOB dlls ${folder}/*.dll)
    foreach(dll IN LISTS dlls)
        get_filename_component(name ${dll} NAME)
        string(TOLOWER ${name} lower)
        if(NOT EXISTS ${lower_dir}/${lower})
            file(CREATE_LINK ${dll} ${lower_dir}/${lower} SYMBOLIC)
        endif()
    endforeach()
endforeach()

file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${executables}
    MODULES ${modules}
    DIRECTORIES ${lower_dir}
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    CONFLICTING_DEPENDENCIES_PREFIX conflict
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-")

# A DLL deployed before lies beside the programs too: the one from our folders is shipped.
foreach(name IN LISTS conflict_FILENAMES)
    foreach(path IN LISTS conflict_${name})
        if(path MATCHES "^${lower_dir}/")
            list(APPEND resolved ${path})
        endif()
    endforeach()
endforeach()

set(foreign)
foreach(dll IN LISTS unresolved)
    string(TOLOWER ${dll} name)
    string(REGEX REPLACE "\\.dll$" "" name ${name})
    if(NOT name IN_LIST windows_system_dlls)
        list(APPEND foreign ${dll})
    endif()
endforeach()
if(foreign)
    message(FATAL_ERROR "The Windows programs import DLLs that are neither shipped nor Windows "
        "system DLLs: ${foreign}")
endif()

# The resolved DLLs are ours to ship, except those the system has anyway (found in a folder of
# ours only because it is listed).
foreach(dll IN LISTS resolved)
    get_filename_component(name ${dll} NAME)
    string(REGEX REPLACE "\\.dll$" "" lower ${name})
    if(NOT lower IN_LIST windows_system_dlls)
        file(REAL_PATH ${dll} real)
        file(COPY ${real} DESTINATION ${VEXLO_DEPLOY_DIR})
    endif()
endforeach()
file(REMOVE_RECURSE ${lower_dir})

if(VEXLO_DEPLOY_FONTS)
    file(MAKE_DIRECTORY ${VEXLO_DEPLOY_DIR}/fonts)
    file(COPY ${VEXLO_DEPLOY_FONTS} DESTINATION ${VEXLO_DEPLOY_DIR}/fonts)
endif()
