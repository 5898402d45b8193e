# Base screens, record editor, lookup and criteria filter; the SQL rewriting they share.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SqlClausulas.cpp ${CMAKE_CURRENT_LIST_DIR}/SqlClausulas.h
  ${CMAKE_CURRENT_LIST_DIR}/C_Global_Form5.cpp ${CMAKE_CURRENT_LIST_DIR}/C_Global_Form5.h
  ${CMAKE_CURRENT_LIST_DIR}/C_Single_Form5.cpp ${CMAKE_CURRENT_LIST_DIR}/C_Single_Form5.h
  ${CMAKE_CURRENT_LIST_DIR}/C_Filter.cpp ${CMAKE_CURRENT_LIST_DIR}/C_Filter.h)
target_link_libraries(framework PUBLIC platform_core platform_db platform_ui)
