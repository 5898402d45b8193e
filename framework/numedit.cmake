# Numeric edit box: key pipeline and control.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/C_NumEdit.cpp ${CMAKE_CURRENT_LIST_DIR}/C_NumEdit.h)
target_link_libraries(framework PUBLIC platform_core platform_ui)
