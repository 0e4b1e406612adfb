# Every loop over a query's rows in the program goes through forEachRow (core/BoundQuery.h), run as a
# test (cmake -P):
#     cmake -DSOURCE_DIR=<tree> "-DFOLDERS=platform;schema;core;..." -P CheckRowLoops.cmake
# next() says false both at the last row and when the rows stopped on an error; a loop of its own over
# next() reads a failed read as a shorter list. Tests and benchmarks are not folders of the program.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT FOLDERS)
    message(FATAL_ERROR "CheckRowLoops.cmake needs SOURCE_DIR and FOLDERS")
endif()

set(faults "")
foreach(folder IN LISTS FOLDERS)
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
        continue()
    endif()
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(source IN LISTS sources)
        if(source STREQUAL "core/BoundQuery.h")
            continue() # forEachRow itself
        endif()
        file(STRINGS ${SOURCE_DIR}/${source} loops
             REGEX "(while[ \t]*\\([^;]*|for[ \t]*\\([^;]*;[^;]*)[A-Za-z_][A-Za-z0-9_]*(\\.|->)next\\(\\)")
        foreach(line IN LISTS loops)
            string(STRIP "${line}" line)
            string(APPEND faults "\n  ${source}: ${line}")
        endforeach()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Loops over rows of their own (read them with forEachRow, which fails when the rows "
                        "stopped on an error):${faults}")
endif()
message(STATUS "Every loop over rows goes through forEachRow")
