# The order header editor: frame and life cycle, customer, representative and sales team.
target_sources(orders PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/C_DadosPedido.h
  ${CMAKE_CURRENT_LIST_DIR}/C_DadosPedido.cpp
  ${CMAKE_CURRENT_LIST_DIR}/C_PartesEditorPedido.h
  ${CMAKE_CURRENT_LIST_DIR}/C_PartesEditorPedido.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedidoDetalhe.h
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedidoDetalhe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedidoDetalhe_Comum.h
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedidoDetalhe_Ciclo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedidoDetalhe_Cliente.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedidoDetalhe_Situacao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedidoDetalhe_Comercial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedidoDetalhe_Abas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedidoDetalhe_Fechamento.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedidoDetalhe_Entrega.cpp)
