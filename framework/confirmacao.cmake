# Supervisor confirmation by a second logon, and the reason dialog.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/U_Login_Confirmacao.cpp ${CMAKE_CURRENT_LIST_DIR}/U_Login_Confirmacao.h
  ${CMAKE_CURRENT_LIST_DIR}/U_MotivoSintegra.cpp ${CMAKE_CURRENT_LIST_DIR}/U_MotivoSintegra.h)
target_link_libraries(framework PUBLIC platform_core platform_db platform_ui)
