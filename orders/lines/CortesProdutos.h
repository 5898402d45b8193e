// Cutting ordered quantities and restoring or discarding pending cuts, from the header editor's
// items tab: its two buttons, the shipping check of a line and the helpers of both dialogs.
#pragma once

#include <C_PartesEditorPedido.h>
#include <RotinasBanco.h>
#include <db/query.h>

#include <initializer_list>
#include <memory>
#include <utility>

class TF_DigitacaoPedidoDetalhe;

namespace cortes {

using Parametros = ValoresConsulta;

// The statement (it carries its own marker) with its parameters bound, opened or executed.
inline std::unique_ptr<TQuery> Consulta(const QString &sql, Parametros params, bool executa = false)
{
    return AbreConsulta(sql, params, executa);
}

}  // namespace cortes

// False, after telling the user, when the line has lot rows (it is being shipped).
bool ValidaCorteItemExpedido(double sequencialItemPedido);
// The items tab's buttons: the list of cuts, the cut of the current line.
void btnListaCortesProdutosClick(TF_DigitacaoPedidoDetalhe &editor);
void btnCortarProdutoPedidoClick(TF_DigitacaoPedidoDetalhe &editor);
// The cuts part of the order editor (both buttons).
TTipoParteEditorPedido ParteCortesProdutos();
