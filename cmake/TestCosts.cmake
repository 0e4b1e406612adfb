# What the longest test programs take, in seconds, on two cores (`ctest --parallel 2` on a clean
# clone), for the order of a parallel run (_orvane_test_cost in Orvane.cmake): they start first. A
# program missing here costs what CTest measured in the build folder's last run
# (Testing/Temporary/CTestCostData.txt), nothing on a clean clone.
set(ORVANE_TEST_COSTS
    company_setup_tests 60
    test_bills 50
    test_bills_postgresql 49
    test_word 41
    test_report 38
    test_document_lists 35
    test_core_postgresql 34
    test_word_postgresql 32
    test_billing_payments_postgresql 30
    test_document_lists_postgresql 27
    test_core_services 19
    test_core 18
    test_radiology_page_postgresql 17
    test_radiology_page 16
    test_registration_ui 13
    test_email_reports_postgresql 13
)
