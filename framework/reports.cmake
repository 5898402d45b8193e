# Reports: the dataset rows of the report engine, the grid listing's column layout, the print
# dialog, the page template, the listing, the preview window and the report-parameters base.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/C_DataSetRowSource.cpp ${CMAKE_CURRENT_LIST_DIR}/C_DataSetRowSource.h
  ${CMAKE_CURRENT_LIST_DIR}/C_LayoutListagem.cpp ${CMAKE_CURRENT_LIST_DIR}/C_LayoutListagem.h
  ${CMAKE_CURRENT_LIST_DIR}/C_PrintDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/C_PrintDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/U_Relatorio_Default5.cpp ${CMAKE_CURRENT_LIST_DIR}/U_Relatorio_Default5.h
  ${CMAKE_CURRENT_LIST_DIR}/U_Listagem5.cpp ${CMAKE_CURRENT_LIST_DIR}/U_Listagem5.h
  ${CMAKE_CURRENT_LIST_DIR}/U_Preview.cpp ${CMAKE_CURRENT_LIST_DIR}/U_Preview.h
  ${CMAKE_CURRENT_LIST_DIR}/C_Print_Form5.cpp ${CMAKE_CURRENT_LIST_DIR}/C_Print_Form5.h)
target_link_libraries(framework PUBLIC platform_report platform_db platform_ui platform_core Qt6::PrintSupport)
