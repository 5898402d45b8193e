/*
 * Stores the header getter without calling it, and both dataset pointers as given.
 */
#include "C_DadosPedido.h"

#include <utility>

TDadosPedido::TDadosPedido(std::function<TQuery *()> cabecalho, TQuery *itens, TQuery *distribuicaoRede)
    : cabecalho_(std::move(cabecalho)), itens_(itens), distribuicaoRede_(distribuicaoRede)
{
}
