# The module driver's sources, the same for its Linux and its Windows build:
# loading, the calls, each function's cases and the random soft-data calls,
# the closed forms the soft-data cases expect, and the reference values.
set(SOFTZONE_DRIVER_SOURCES)
foreach(file module_driver module_loader driver_calls reference_values normal_moments
             zonetest_cases soft_cases random_cases)
  list(APPEND SOFTZONE_DRIVER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${file}.cpp)
endforeach()
