# Save checks as an ordered list of named rules, and their runner.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/C_RegrasGravacao.cpp ${CMAKE_CURRENT_LIST_DIR}/C_RegrasGravacao.h)
target_link_libraries(framework PUBLIC platform_core platform_ui)
