# Small trees run through the include check: what the rule allows passes, each fault stops it with
# the source and the include named.
cmake_minimum_required(VERSION 3.25)
set(order "platform;schema;core;links;masters;registration;exchange")
set(serves "links=exchange")

# check(<name> <expect: pass|fail> <text the output must hold> <file=include>...)
function(check name expect needle)
    set(tree ${WORK}/${name})
    file(REMOVE_RECURSE ${tree})
    foreach(pair IN LISTS ARGN)
        string(REPLACE "=" ";" parts "${pair}")
        list(GET parts 0 file)
        list(GET parts 1 include)
        file(WRITE ${tree}/${file} "// fixture\n#include \"${include}\"\n")
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} "-DFOLDERS=${order}" -DTOP=app
                            "-DSERVES=${serves}" -P ${CHECK}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(text "${out}${err}")
    if(expect STREQUAL "pass" AND NOT rc EQUAL 0)
        message(FATAL_ERROR "${name}: the check refused an allowed tree:\n${text}")
    elseif(expect STREQUAL "fail" AND rc EQUAL 0)
        message(FATAL_ERROR "${name}: the check passed a tree that breaks the rule:\n${text}")
    endif()
    string(FIND "${text}" "${needle}" at)
    if(at LESS 0)
        message(FATAL_ERROR "${name}: the output does not name \"${needle}\":\n${text}")
    endif()
    message(STATUS "${name}: ${expect} as expected")
endfunction()

check(forward pass "Includes follow the order"
      "core/Shell.h=platform/base/Result.h" "masters/Test.cpp=core/Shell.h" "masters/ui/List.cpp=masters/Test.h"
      "registration/Store.cpp=masters/Test.h" "registration/ui/Panel.cpp=Panel.h" "app/main.cpp=registration/ui/Panel.h")
check(back_include fail "masters/Test.cpp includes \"registration/Store.h\": masters comes before registration"
      "registration/Store.cpp=masters/Test.h" "masters/Test.cpp=registration/Store.h")
check(platform_into_laboratory fail "platform/grid/Grid.h includes \"masters/Test.h\""
      "platform/grid/Grid.h=masters/Test.h")
check(core_into_program fail "core/ui/Main.cpp includes \"app/Screens.h\""
      "core/ui/Main.cpp=app/Screens.h")
check(out_of_folder fail "masters/ui/List.cpp includes \"../../registration/Store.h\", a path out of its folder"
      "masters/ui/List.cpp=../../registration/Store.h")
check(served_folder pass "Includes follow the order"
      "links/Link.h=core/Shell.h" "exchange/Counter.cpp=links/Link.h" "app/main.cpp=links/Link.h")
check(served_folder_to_another fail "registration/Store.cpp includes \"links/Link.h\": links serves only exchange"
      "registration/Store.cpp=links/Link.h")
check(served_folder_on_a_later_one fail "links/Link.cpp includes \"masters/Test.h\": links comes before masters"
      "links/Link.cpp=masters/Test.h")
