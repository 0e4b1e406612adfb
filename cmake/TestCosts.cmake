# What the longest test programs take, in seconds, on two cores (`ctest --parallel 2` on a clean
# clone), for the order of a parallel run (_orvane_test_cost in Orvane.cmake): they start first. A
# program missing here costs what CTest measured in the build folder's last run
# (Testing/Temporary/CTestCostData.txt), nothing on a clean clone.
set(ORVANE_TEST_COSTS
    test_bills_postgresql 110
    test_billing_payments_postgresql 90
    test_core_postgresql 85
    test_word_postgresql 71
    test_bills 65
    test_lists_postgresql 59
    test_core 58
    test_document_lists 57
    test_quick_postgresql 57
    test_masters_catalogue_postgresql 57
    test_document_lists_postgresql 52
    test_word 46
    test_report 37
    test_registers_postgresql 37
    test_quick 30
    test_lists 30
)
