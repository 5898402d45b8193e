# Reports: the dataset rows of the report engine, the grid listing's column layout, the page
# template, the listing, the preview window and the report-parameters base.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/C_DataSetRowSource.cpp ${CMAKE_CURRENT_LIST_DIR}/C_DataSetRowSource.h
  ${CMAKE_CURRENT_LIST_DIR}/C_LayoutListagem.cpp ${CMAKE_CURRENT_LIST_DIR}/C_LayoutListagem.h)
target_link_libraries(framework PUBLIC platform_report platform_db platform_core)
