# The include rule of the tree, run as a test (cmake -P):
#     cmake -DSOURCE_DIR=<tree> "-DFOLDERS=platform;schema;core;..." [-DTOP=app]
#           ["-DSERVES=folder=user,user;..."] -P CheckIncludes.cmake
# FOLDERS is the order of building. A folder's sources include only its own folder and the folders
# before it in that order; TOP (the program's composition) comes after all of them and may include
# every one. A folder named in SERVES is included only by the folders listed for it (and by TOP): the
# part that only some folders stand on stays theirs. A path that climbs out of its folder ("../") is
# refused as well. Tests and benchmarks are not folders of the program and may include anything.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT FOLDERS)
    message(FATAL_ERROR "CheckIncludes.cmake needs SOURCE_DIR and FOLDERS")
endif()
set(order ${FOLDERS})
if(TOP)
    list(APPEND order ${TOP})
endif()

# SERVES: "analyzer_records=exchange,analyzer_link" gives served_analyzer_records "exchange;analyzer_link".
set(served)
foreach(entry IN LISTS SERVES)
    string(REGEX REPLACE "=.*$" "" name "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" users "${entry}")
    string(REPLACE "," ";" users "${users}")
    list(APPEND served ${name})
    set(served_${name} ${users})
endforeach()

set(faults)
set(allowed)
foreach(folder IN LISTS order)
    list(APPEND allowed ${folder})
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
        continue()
    endif()
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" path "${line}")
            if(path MATCHES "(^|/)\\.\\./")
                list(APPEND faults "${source} includes \"${path}\", a path out of its folder")
                continue()
            endif()
            if(NOT path MATCHES "/")
                continue() # a header beside the source
            endif()
            string(REGEX REPLACE "/.*$" "" first "${path}")
            if(first IN_LIST order AND NOT first IN_LIST allowed)
                list(APPEND faults "${source} includes \"${path}\": ${folder} comes before ${first}")
            elseif(first IN_LIST served AND NOT first STREQUAL folder AND NOT folder STREQUAL "${TOP}"
                   AND NOT folder IN_LIST served_${first})
                list(JOIN served_${first} ", " users)
                list(APPEND faults "${source} includes \"${path}\": ${first} serves only ${users}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR
            "Includes against the order of building (a folder includes only itself and the folders before it):\n  ${text}")
endif()
message(STATUS "Includes follow the order of building: ${order}")
