# Helpers shared by every folder of the tree.

# orvane_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [SERVER] [TIMEOUT <seconds>, 900])
# One Qt Test executable, run by CTest offscreen with its own temporary folders. It links test_support
# (tests/support) and test_installation (tests/installation), whose main runs the classes registered with
# ORVANE_TEST. A test that prints on the CUPS test queues, whose jobs all land in ~/PDF, holds
# test::PrintQueueLock while it looks for its jobs there, so the programs that print run in parallel too.
function(orvane_add_test)
    cmake_parse_arguments(T "SERVER" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE test_support test_installation Qt6::Test ${T_LIBS})
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    target_compile_definitions(${T_NAME} PRIVATE
        ORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORVANE_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    # Bounds that a starved machine meets: at least three times a program's time in a two-core run
    # with fifteen programs at once (TIMEOUT for those that take longer); Qt Test's bound on one test
    # function is the program's, and one LibreOffice conversion may take ten minutes, not the two
    # minutes a person is given.
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 900)
    endif()
    math(EXPR function_ms "${T_TIMEOUT} * 1000")
    set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QTEST_FUNCTION_TIMEOUT=${function_ms};ORVANE_OFFICE_TIMEOUT=600")
    set_tests_properties(${T_NAME} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${environment}")
    _orvane_test_cost(${T_NAME})
    # The file runs keep off the test server; a SERVER test runs a second time with every data
    # database on the server of ORVANE_TEST_PG (label postgresql), and is skipped when no server
    # was started (scripts/start-test-services).
    set_property(TEST ${T_NAME} PROPERTY ENVIRONMENT_MODIFICATION "ORVANE_TEST_PG=unset:")
    if(T_SERVER)
        add_test(NAME ${T_NAME}_postgresql COMMAND ${T_NAME})
        set_tests_properties(${T_NAME}_postgresql PROPERTIES
            TIMEOUT ${T_TIMEOUT} LABELS postgresql SKIP_RETURN_CODE 77
            ENVIRONMENT "${environment};ORVANE_TEST_ENGINE=postgresql")
        _orvane_test_cost(${T_NAME}_postgresql)
    endif()
endfunction()

# The order of a parallel run (cmake/TestCosts.cmake): the costliest programs first, so that no long
# one is left to run alone at the end.
include(${CMAKE_CURRENT_LIST_DIR}/TestCosts.cmake)
function(_orvane_test_cost test)
    list(FIND ORVANE_TEST_COSTS ${test} at)
    if(at GREATER_EQUAL 0)
        math(EXPR at "${at} + 1")
        list(GET ORVANE_TEST_COSTS ${at} seconds)
        set_tests_properties(${test} PROPERTIES COST ${seconds})
    endif()
endfunction()

# Libraries of stores, rules and platform layers hold no widgets; their folder's *_ui library holds the
# screens. orvane_widget_free(<target>...) says so for a library, and the build then fails
#  - when configuring, if Qt6::Widgets or Qt6::PrintSupport (which brings Widgets) is in its link closure;
#  - when compiling, if one of its sources includes a widget or printer header, directly or through
#    another header: the include path of the library finds a header that stops with an error first.
# Every library of the tree must either call it or be a widget library: named *_ui, named *_print (the
# printer libraries, over QtPrintSupport) or listed in ORVANE_WIDGET_LIBRARIES. A library that does
# neither stops the configuration, so a new folder cannot forget the check.
set(ORVANE_WIDGET_LIBRARIES valpick test_support test_installation) # the value picker (one window); the tests' stand-ins
set(ORVANE_WIDGET_FREE_INCLUDE_DIR ${CMAKE_BINARY_DIR}/widget-free)

function(orvane_widget_free)
    foreach(target IN LISTS ARGN)
        set_property(TARGET ${target} PROPERTY ORVANE_WIDGET_FREE ON)
        target_include_directories(${target} BEFORE PRIVATE ${ORVANE_WIDGET_FREE_INCLUDE_DIR})
    endforeach()
endfunction()

# The headers that stop the compilation: every Qt Widgets and Qt Print Support header goes through its
# module's global header, and the class headers (<QWidget>) are stood in for by name.
function(_orvane_write_widget_stoppers)
    set(dir ${ORVANE_WIDGET_FREE_INCLUDE_DIR})
    foreach(module IN ITEMS Widgets PrintSupport)
        string(TOLOWER ${module} lower)
        set(message "a Qt${module} header in a library that holds no widgets; screens, widgets and printers belong in the folder's _ui library (orvane_widget_free in cmake/Orvane.cmake)")
        file(CONFIGURE OUTPUT ${dir}/Qt${module}/qt${lower}global.h CONTENT "#error \"${message}\"\n")
        get_target_property(includes Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(include IN LISTS includes)
            if(include MATCHES "/Qt${module}$" AND IS_DIRECTORY ${include})
                file(GLOB headers RELATIVE ${include} ${include}/Q*)
                foreach(header IN LISTS headers)
                    if(NOT header MATCHES "^Qt" AND NOT header MATCHES "\\.h$" AND NOT IS_DIRECTORY ${include}/${header})
                        file(CONFIGURE OUTPUT ${dir}/${header}
                             CONTENT "#error \"<${header}>: ${message}\"\n")
                    endif()
                endforeach()
            endif()
        endforeach()
    endforeach()
endfunction()
_orvane_write_widget_stoppers()

function(_orvane_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _orvane_targets_below(${sub} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The first forbidden Qt module in the link closure of a target, as a chain "a -> b -> Qt6::Widgets".
function(_orvane_forbidden_link target out)
    set(queue ${target})
    set(seen ${target})
    set(chain_${target} ${target})
    while(queue)
        list(POP_FRONT queue current)
        set(items)
        get_target_property(type ${current} TYPE)
        get_target_property(imported ${current} IMPORTED)
        if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(linked ${current} LINK_LIBRARIES)
            if(linked)
                list(APPEND items ${linked})
            endif()
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND items ${interface})
        endif()
        foreach(item IN LISTS items)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" item "${item}")
            string(REGEX REPLACE "::@\\(.*\\)$" "" item "${item}")
            if(item STREQUAL "" OR item MATCHES "^::@" OR item MATCHES "\\$<" OR NOT TARGET ${item})
                continue()
            endif()
            get_target_property(aliased ${item} ALIASED_TARGET)
            if(aliased)
                set(item ${aliased})
            endif()
            if(item IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${item})
            string(MAKE_C_IDENTIFIER "${current}" from)
            string(MAKE_C_IDENTIFIER "${item}" to)
            set(chain_${to} "${chain_${from}} -> ${item}")
            if(item STREQUAL "Qt6::Widgets" OR item STREQUAL "Qt6::PrintSupport")
                set(${out} "${chain_${to}}" PARENT_SCOPE)
                return()
            endif()
            list(APPEND queue ${item})
        endforeach()
    endwhile()
    set(${out} "" PARENT_SCOPE)
endfunction()

function(_orvane_check_widget_free_libraries)
    _orvane_targets_below(${CMAKE_SOURCE_DIR} targets)
    set(faults)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(resources ${target} _qt_resource_name)
        if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$" OR resources)
            continue() # compiled-in resources (qt_add_resources) hold no code of ours
        endif()
        get_target_property(free ${target} ORVANE_WIDGET_FREE)
        get_target_property(dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${dir})
        if(free)
            _orvane_forbidden_link(${target} chain)
            if(chain)
                list(APPEND faults "${target} (${dir}) holds no widgets but links them: ${chain}")
            endif()
        elseif(NOT target MATCHES "_(ui|print)$" AND NOT target IN_LIST ORVANE_WIDGET_LIBRARIES)
            list(APPEND faults
                 "${target} (${dir}) is not a widget library (*_ui, *_print) and does not call orvane_widget_free")
        endif()
    endforeach()
    if(faults)
        list(JOIN faults "\n  " text)
        message(FATAL_ERROR "Libraries without widgets:\n  ${text}")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _orvane_check_widget_free_libraries)

# A libFuzzer target (with ORVANE_FUZZ): NAME from SOURCES over LIBS, with its seed folders CORPUS
# (relative to the calling folder), and a CTest test of label "fuzz" that runs it for
# ORVANE_FUZZ_SECONDS; a crash fails the test and leaves the input in the build folder.
function(orvane_add_fuzzer)
    cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS;CORPUS" ${ARGN})
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE fuzz_support ${F_LIBS})
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/bin)
    add_dependencies(fuzz_targets ${F_NAME})
    set(seeds "")
    foreach(folder IN LISTS F_CORPUS)
        get_filename_component(path ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND seeds ${path})
    endforeach()
    add_test(NAME ${F_NAME}
        COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run-fuzzer $<TARGET_FILE:${F_NAME}> ${ORVANE_FUZZ_SECONDS}
                ${CMAKE_BINARY_DIR}/fuzz/work/${F_NAME} ${seeds})
    math(EXPR limit "${ORVANE_FUZZ_SECONDS} + 120")
    set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz TIMEOUT ${limit}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()

# orvane_compile_alone(<source>...): sources of the calling folder that compile on their own, outside
# the unity batches (ORVANE_UNITY_BUILD), because an unnamed namespace of theirs holds a helper of the
# same name as one of a neighbour's.
function(orvane_compile_alone)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
