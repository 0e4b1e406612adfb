# What the longest test programs take, in seconds, on two cores (`ctest --parallel 2` on a clean
# clone), for the order of a parallel run (_orvane_test_cost in Orvane.cmake): they start first. A
# program missing here costs what CTest measured in the build folder's last run
# (Testing/Temporary/CTestCostData.txt), nothing on a clean clone.
set(ORVANE_TEST_COSTS
    test_billing_payments_postgresql 49
    test_bills_postgresql 49
    test_bills 48
    test_core_postgresql 36
    test_word_postgresql 33
    test_report 33
    test_document_lists_postgresql 30
    test_word 30
    test_document_lists 27
    test_radiology_page_postgresql 21
    test_core_services 19
    test_email_reports_postgresql 18
    test_core 18
    test_radiology_page 18
    test_masters_catalogue_postgresql 15
    test_quick_postgresql 14
)
