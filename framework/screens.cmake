# Base screens, record editor, lookup and criteria filter; the SQL rewriting they share.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SqlClausulas.cpp ${CMAKE_CURRENT_LIST_DIR}/SqlClausulas.h)
target_link_libraries(framework PUBLIC platform_core)
