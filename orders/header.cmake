# The order list's header record: query, defaults, save checks, after-save step and actions.
target_sources(orders PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/C_EditorCabecalhoPedido.h
  ${CMAKE_CURRENT_LIST_DIR}/C_ConsultaPedido.h
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedido.h
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedido.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedido_Gravacao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedido_Acoes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedido_Romaneio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SqlPedido.cpp)
