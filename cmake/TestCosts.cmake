# What a test program takes, in seconds, on two cores (`ctest --parallel 2`), for the order of a
# parallel run (_orvane_test_cost in Orvane.cmake). A program missing here costs what CTest measured
# in the build folder's last run (Testing/Temporary/CTestCostData.txt), nothing on a clean clone.
set(ORVANE_TEST_COSTS
    test_bills 74
    test_bills_postgresql 101
    test_billing_payments_postgresql 87
)
