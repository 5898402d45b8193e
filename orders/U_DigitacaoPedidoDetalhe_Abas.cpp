// The header editor's discounts tab: which discount rows show and what the commercial discount
// conditions write into them.
#include "U_DigitacaoPedidoDetalhe.h"

#include <RotinasBanco.h>
#include <core/exceptions.h>

#include <memory>

// Decides which tabs, rows and inputs of the order header can be used, and keeps the fields behind
// them consistent for discounts, delivery date, export and remittance, and freight. The routines
// read the current record through Campo, some add database lookups, and then they set controls and
// clear values that no longer apply. The discount code may put the header into edit by itself,
// while the date, port, remittance customer and freight resets write only when EmEdicao() holds.
// Freight runs as a chain: the default modality calls the modality handler, which calls the charge
// handler. The delivery date's exit depends on the value its enter handler stored.
void TF_DigitacaoPedidoDetalhe::Visualiza_Descontos()
{
    if (!MainTable || !MainTable->Active())
        return;
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(NomeBancoDados);
    // Starting from a one-row subselect with left joins keeps a row even when the representative
    // or customer is null or unknown. The conditions are then still evaluated, and the missing
    // permissions read as 0.
    q->SetSQLText(QStringLiteral(
        "SELECT coalesce(R.DESCONTO_PROMOCIONAL, 0) REP_PROMOCIONAL, coalesce(R.DESCONTO_CONCEDIDO, 0) REP_FINANCEIRO,\n"
        "       coalesce(R.DESCONTO_ESPECIAL, 0) REP_ESPECIAL,\n"
        "       coalesce(C.PERMITIR_DESCONTO_ESPECIAL, 0) PERMITIR_DESCONTO_ESPECIAL, C.SUFRAMA, C.DATA_VALIDADE_SUFRAMA,\n"
        "       (SELECT max(G.DESCONTO_SUFRAMA) FROM MIRVO_VEN.ITEM_GRUPO_ICMS G\n"
        "         WHERE G.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND G.DESTINO = EST.CODIGO_REGIAO_UF) DESCONTO_SUFRAMA,\n"
        "       MIRVO_VEN.PKG_CONDICAO_DESCONTO__VALOR('DESCONTO_PROMOCIONAL', :EMPRESA, :REP, :CLI, :ESPECIE, :CONDICAO) DESCONTO_PROMOCIONAL,\n"
        "       MIRVO_VEN.PKG_CONDICAO_DESCONTO__VALOR('DESCONTO_PROMOCIONAL_ATE', :EMPRESA, :REP, :CLI, :ESPECIE, :CONDICAO) DESCONTO_PROMOCIONAL_ATE,\n"
        "       MIRVO_VEN.PKG_CONDICAO_DESCONTO__VALOR('DESCONTO_ESPECIAL', :EMPRESA, :REP, :CLI, :ESPECIE, :CONDICAO) DESCONTO_ESPECIAL,\n"
        "       MIRVO_VEN.PKG_CONDICAO_DESCONTO__VALOR('DESCONTO_ESPECIAL_ATE', :EMPRESA, :REP, :CLI, :ESPECIE, :CONDICAO) DESCONTO_ESPECIAL_ATE,\n"
        "       MIRVO_VEN.PKG_CONDICAO_DESCONTO__VALOR('DESCONTO_FINANCEIRO', :EMPRESA, :REP, :CLI, :ESPECIE, :CONDICAO) DESCONTO_FINANCEIRO,\n"
        "       MIRVO_VEN.PKG_CONDICAO_DESCONTO__VALOR('DESCONTO_FINANCEIRO_ATE', :EMPRESA, :REP, :CLI, :ESPECIE, :CONDICAO) DESCONTO_FINANCEIRO_ATE\n"
        "  FROM (SELECT 1) X\n"
        "  LEFT JOIN MIRVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = :REP\n"
        "  LEFT JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = :CLI\n"
        "  LEFT JOIN MIRVO_MAT.ESTADO EST ON EST.UF = C.UF"));
    // Parameters come from the header record in memory, so choices not yet saved already count.
    auto v = [this](const char *c) { return Campo(QString::fromLatin1(c))->Value(); };
    q->ParamByName(QStringLiteral("CATEGORIA"))->SetValue(v("SEQUENCIAL_CATEGORIA_PEDIDO"));
    q->ParamByName(QStringLiteral("EMPRESA"))->SetValue(v("CODIGO_EMPRESA"));
    q->ParamByName(QStringLiteral("REP"))->SetValue(v("CODIGO_REPRESENTANTE"));
    q->ParamByName(QStringLiteral("CLI"))->SetValue(v("CODIGO_CLIENTE"));
    q->ParamByName(QStringLiteral("ESPECIE"))->SetValue(v("ID_ESPECIE_COBRANCA"));
    q->ParamByName(QStringLiteral("CONDICAO"))->SetValue(v("SEQUENCIAL_CONDICAO_PAGAMENTO"));
    q->Open();
    auto n = [&q](const char *c) { return q->FieldByName(QString::fromLatin1(c))->AsFloat(); };

    // With situation F the rows are still shown and locked by the same rules, but grava leaves the
    // record untouched.
    const bool podeGravar = Campo(QStringLiteral("SITUACAO"))->AsString() != QLatin1String("F");
    auto grava = [&](const char *coluna, double valor) {
        if (!podeGravar)
            return;
        // A field can only be assigned in insert or edit state, so a header that is just being
        // browsed is put into edit here.
        if (MainTable->State() != dsInsert && MainTable->State() != dsEdit)
            MainTable->Edit();
        Campo(QString::fromLatin1(coluna))->SetValue(valor);
    };
    // The upper limits are stored before the early return below, so they never keep the values of
    // an earlier customer or condition.
    promocional_ate = n("DESCONTO_PROMOCIONAL_ATE");
    especial_ate = n("DESCONTO_ESPECIAL_ATE");
    financeiro_ate = n("DESCONTO_FINANCEIRO_ATE");

    const QDateTime emissao = Campo(QStringLiteral("DATA_EMISSAO"))->Value().toDateTime();
    const QVariant validade = q->FieldByName(QStringLiteral("DATA_VALIDADE_SUFRAMA"))->Value();
    // A non-blank registration counts until the issue date passes its validity. Equal dates still
    // qualify, and so does a missing validity or issue date.
    const bool suframa = !q->FieldByName(QStringLiteral("SUFRAMA"))->AsString().trimmed().isEmpty()
                         && !(emissao.isValid() && !validade.isNull() && emissao > validade.toDateTime());
    // The special discount needs both permissions, the customer's and the representative's.
    const bool especialPossivel = n("PERMITIR_DESCONTO_ESPECIAL") == 1 && n("REP_ESPECIAL") == 1;
    if (n("REP_PROMOCIONAL") != 1 && n("DESCONTO_PROMOCIONAL") <= 0 && n("REP_FINANCEIRO") != 1
        && n("DESCONTO_FINANCEIRO") <= 0 && !suframa && !especialPossivel) {
        // Returning here skips every grava call, so the discount fields keep what they hold.
        TabSheet1->SetTabVisible(false);
        return;
    }
    TabSheet1->SetTabVisible(true);

    // Promotional row.
    lblDescontoSuframa->SetVisible(suframa);
    // The SUFRAMA discount takes precedence over the representative's permission, which is not
    // even looked at in this branch.
    if (suframa) {
        pnlDescontoPromocional->Show();
        DBEditDescontoPromocional->SetReadOnly(true);
        grava("DESCONTO_PROMOCIONAL", n("DESCONTO_SUFRAMA"));
    } else if (n("REP_PROMOCIONAL") != 1) {
        pnlDescontoPromocional->Hide();
        grava("DESCONTO_PROMOCIONAL", 0);
    } else {
        // The representative may type the discount, so the stored value is left alone.
        pnlDescontoPromocional->Show();
        DBEditDescontoPromocional->SetReadOnly(false);
    }
    // This runs last so that a discount condition overrides whichever branch was taken. With a
    // SUFRAMA discount of 7 and a condition of 5, the field gets 7 and then 5, and stays locked.
    if (n("DESCONTO_PROMOCIONAL") > 0) {
        grava("DESCONTO_PROMOCIONAL", n("DESCONTO_PROMOCIONAL"));
        pnlDescontoPromocional->Show();
        DBEditDescontoPromocional->SetReadOnly(true);
    }
    // Financial row.
    const bool financeiro = n("REP_FINANCEIRO") == 1;
    pnlDescontoFinanceiro->SetVisible(financeiro);
    // Unlocked first because an earlier run may have locked it; only a condition below locks it
    // again.
    DBEditDescontoFinanceiro->SetReadOnly(false);
    if (!financeiro)
        grava("DESCONTO_DUPLICATA", 0);
    // A condition wins over a missing permission: with a condition of 3 the column goes to 0 and
    // then to 3, and the row hidden above is shown again, read-only.
    if (n("DESCONTO_FINANCEIRO") > 0) {
        grava("DESCONTO_DUPLICATA", n("DESCONTO_FINANCEIRO"));
        pnlDescontoFinanceiro->Show();
        DBEditDescontoFinanceiro->SetReadOnly(true);
    }
    // Special row.
    pnlDescontoEspecial->SetVisible(especialPossivel);
    DBEditDescontoEspecial->SetReadOnly(false);
    if (!especialPossivel)
        grava("DESCONTO_ESPECIAL", 0);
    // Same order as the financial row: permission first, then a condition that can bring the row
    // back with a fixed value.
    if (n("DESCONTO_ESPECIAL") > 0) {
        grava("DESCONTO_ESPECIAL", n("DESCONTO_ESPECIAL"));
        pnlDescontoEspecial->Show();
        DBEditDescontoEspecial->SetReadOnly(true);
    }
}

// ---- delivery date -----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::HabilitaDataEntrega()
{
    const bool marcada = CheckBox1->Checked();
    AdrockDBDateTimeEdit1->SetEnabled(marcada);
    AdrockDBDateTimeEdit1->SetColor(marcada ? clWindow : clMenu);
    // Without the tick the order has no delivery date. Outside edit the date stays, so merely
    // showing an order does not alter it.
    if (!marcada && MainTable && EmEdicao() && !Campo(QStringLiteral("DATA_ENTREGA"))->IsNull())
        Campo(QStringLiteral("DATA_ENTREGA"))->SetValue(QVariant());
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Enter(TObject *)
{
    // Stored before the clearing below, so that the exit handler sees a date erased here as a
    // change.
    dataEntregaAoEntrar_ = Campo(QStringLiteral("DATA_ENTREGA"))->Value();
    if (CheckBox1->Checked())
        return;
    AdrockDBDateTimeEdit1->SetEnabled(false);
    if (EmEdicao())
        Campo(QStringLiteral("DATA_ENTREGA"))->SetValue(QVariant());
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Exit(TObject *)
{
    AtualizaCreditoCliente();
    // From here on the mark follows the field itself, replacing the initial value the form's show
    // took from a parameter.
    DataEntrega_OK = !Campo(QStringLiteral("DATA_ENTREGA"))->IsNull();
    IniciaItensAutomatico();
    // An order derived from another cannot be closed here, so nothing else would save it: its
    // new delivery date is saved at once and the header goes back into edit.
    const QVariant entrega = Campo(QStringLiteral("DATA_ENTREGA"))->Value();
    // Nullness is compared first, and dates only when there is one now. Null to date and date to
    // null count as changes; null to null and the same date do not.
    const bool mudou = entrega.isNull() != dataEntregaAoEntrar_.isNull()
                       || (!entrega.isNull() && entrega.toDateTime() != dataEntregaAoEntrar_.toDateTime());
    if (mudou && !Campo(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM"))->IsNull() && !B_FecharPedido->Enabled()
        && RegistroAlterado(MainTable)) {
        Grava();
        MainTable->Edit();
        // The saved date becomes the new reference, so another exit without a new entry does not
        // save again.
        dataEntregaAoEntrar_ = entrega;
    }
}

// ---- export and remittance tabs ----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::HabilitaRemessaPorContaOrdem()
{
    if (!MainTable || !MainTable->Active())
        return;
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(NomeBancoDados);
    q->SetSQLText(QStringLiteral(
        "SELECT coalesce(GERAR_NOTA_REMESSA, 0) GERAR_NOTA_REMESSA, SUB_OPERACAO FROM MIRVO_VEN.CATEGORIA_PEDIDO\n"
        " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA"));
    q->ParamByName(QStringLiteral("CATEGORIA"))->SetValue(Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value());
    q->Open();
    // Skips fields that are already null, so nothing is written when there is nothing to clear.
    auto limpa = [this](TField *campo) {
        if (EmEdicao() && !campo->IsNull())
            campo->SetValue(QVariant());
    };
    // The two members differ only in spelling and are filled separately, one from the header's UF
    // and one from the customer registry; either one marks a foreign customer.
    const bool estrangeiro = v_UF_Cliente == QLatin1String("EX") || vUf_Cliente == QLatin1String("EX");
    // A null category also ends here, since an SQL comparison with null matches no row. The export
    // tab is then hidden even for a foreign customer, and the remittance controls are not touched.
    if (q->IsEmpty()) {
        Tab_Exp->SetTabVisible(false);
        limpa(Campo(QStringLiteral("SEQUENCIAL_PORTO")));
        return;
    }
    // Either reason is enough: an EXP category shows the tab for a domestic customer too.
    const bool exportacao = q->FieldByName(QStringLiteral("SUB_OPERACAO"))->AsString() == QLatin1String("EXP") || estrangeiro;
    Tab_Exp->SetTabVisible(exportacao);
    if (!exportacao)
        limpa(Campo(QStringLiteral("SEQUENCIAL_PORTO")));
    if (q->FieldByName(QStringLiteral("GERAR_NOTA_REMESSA"))->AsInteger() != 1) {
        tabRemessaContaOrdem->SetTabVisible(false);
        tabRemessaContaOrdemPanelSituacaoSEFAZ->Hide();
        limpa(Campo(QStringLiteral("CODIGO_CLIENTE_REMESSA")));
        TQuery *obs = F_DigitacaoPedido->Q_Observacoes;
        // The observations belong to the list form and are opened separately from the header, so
        // they may be closed at this point.
        if (obs->Active()) {
            TField *nota = obs->FieldByName(QStringLiteral("OBSERVACAO_NOTA_REMESSA"));
            if (!nota->AsString().trimmed().isEmpty()) {
                // Edit is entered only when there is text to erase. The change is posted by the
                // commit handler that the form's show installs, together with the header.
                if (obs->State() != dsEdit && obs->State() != dsInsert)
                    obs->Edit();
                nota->SetValue(QVariant());
            }
        }
        return;
    }
    tabRemessaContaOrdem->SetTabVisible(true);
    auto b = std::make_unique<TQuery>();
    b->SetDatabaseName(NomeBancoDados);
    b->SetSQLText(QStringLiteral("SELECT count(*) FROM MIRVO_FIN.HISTORICO_BLOQUEIO_CLIENTE\n"
                                 " WHERE CODIGO_CLIENTE = :CLIENTE AND TIPO_MOTIVO = 7"));
    // With no remittance customer the count is 0 and the panel stays hidden.
    b->ParamByName(QStringLiteral("CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE_REMESSA"))->Value());
    b->Open();
    tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(b->Fields(0)->AsInteger() > 0);
}

// ---- freight -------------------------------------------------------------------------------------------

// The modalities for the order's company and customer, the default first: the customer's own, else
// the company's; modalities 3 and 4 only from invoice layout 4 on.
void TF_DigitacaoPedidoDetalhe::BuscaModalidadeFretePadrao()
{
    // Reopened so that the new company and customer take effect in the list of modalities.
    Q_ModalidadePadrao->Close();
    Q_ModalidadePadrao->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Campo(QStringLiteral("CODIGO_EMPRESA"))->Value());
    Q_ModalidadePadrao->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    Q_ModalidadePadrao->Open();
    // A stored order keeps the modality it has; for it the query only supplies the list.
    if (!Inserindo() || Q_ModalidadePadrao->IsEmpty())
        return;
    Q_ModalidadePadrao->First();
    Campo(QStringLiteral("CODIGO_MODALIDADE_FRETE"))
        ->SetValue(Q_ModalidadePadrao->FieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE"))->Value());
    // Must run before the test below, because it decides whether the charge box is enabled. A
    // default modality of 1 disables the box, so the configured charge is skipped; with 0 or 3 on
    // an open order it is applied.
    dblkModalidadeFreteCloseUp(nullptr);
    if (chkCobrarFrete->Enabled()) {
        const bool cobrar = Q_ModalidadePadrao->FieldByName(QStringLiteral("COBRAR_FRETE_VENDA"))->AsInteger() == 1;
        Campo(QStringLiteral("COBRAR_FRETE_VENDA"))->SetValue(cobrar ? 1 : 0);
        chkCobrarFrete->SetChecked(cobrar);
    }
}

void TF_DigitacaoPedidoDetalhe::dblkModalidadeFreteCloseUp(TObject *)
{
    const double modalidade = Campo(QStringLiteral("CODIGO_MODALIDADE_FRETE"))->AsFloat();
    // Only modalities 0 and 3 let freight be charged; any other removes the charge and locks the
    // box.
    if (modalidade != 0 && modalidade != 3) {
        chkCobrarFrete->SetChecked(false);
        if (EmEdicao())
            Campo(QStringLiteral("COBRAR_FRETE_VENDA"))->SetValue(0);
        chkCobrarFrete->SetEnabled(false);
    } else if (Campo(QStringLiteral("FECHADO"))->AsInteger() == 0) {
        // A closed order does not get the box enabled again.
        chkCobrarFrete->SetEnabled(true);
    }
    // Called last so that the freight value follows the charge flag just written.
    cxDBCheckBox1PropertiesChange(nullptr);
}

void TF_DigitacaoPedidoDetalhe::cxDBCheckBox1PropertiesChange(TObject *)
{
    if (Campo(QStringLiteral("COBRAR_FRETE_VENDA"))->AsInteger() != 1) {
        edtValorFrete->SetReadOnly(true);
        edtValorFrete->SetColor(clBtnFace);
        TField *valor = Campo(QStringLiteral("VALOR_FRETE"));
        // Without a charge no freight value may remain, but a value already at zero is not written
        // again.
        if (EmEdicao() && valor->AsFloat() > 0)
            valor->SetValue(0);
    } else if (Campo(QStringLiteral("FECHADO"))->AsInteger() == 0) {
        // Typing is opened only while the order is not closed; otherwise the input keeps its
        // current state.
        edtValorFrete->SetReadOnly(false);
        edtValorFrete->SetColor(clWhite);
    }
}
