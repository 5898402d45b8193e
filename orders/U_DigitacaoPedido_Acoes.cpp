// The list's actions on one order: New and Change through the header editor, the step after
// the header row is posted (delivery-date limit), Cancel, Move, and the reservation of an
// invoice number for the order.
#include "U_DigitacaoPedido.h"
#include "C_ConsultaPedido.h"

#include <C_DetailGrid5.h>
#include <RotinasBanco.h>
#include <core/core.h>
#include <ui/application.h>
#include <ui/dialogs.h>

#include <QDate>
#include <QDateTime>

namespace {

using Controle = TEditorCabecalhoPedido::Controle;

} // namespace

using namespace pedido;

// ---- New and Change ----------------------------------------------------------------------------

void TF_DigitacaoPedido::B_NovoClick(TObject *)
{
    // A new record has no situation to judge, so this path skips the permission checks of
    // B_AlteraClick.
    AbreEditor(true, true);
}

// Works out whether the selected order may be changed and hands the answer to AbreEditor. A
// refusal disables B_Altera but does not return early, so AbreEditor still runs and refreshes the
// list.
void TF_DigitacaoPedido::B_AlteraClick(TObject *Sender)
{
    TF_EntryGrid5::B_AlteraClick(Sender);
    BuscaPermissaoUsuario();
    auto f = [this](const char *nome) { return MainTable->FieldByName(QString::fromLatin1(nome)); };
    auto perm = [this](const char *nome) {
        return Q_VerificaPermissao->FieldByName(QString::fromLatin1(nome))->AsInteger();
    };
    bool pode = true;
    // Either sign is enough: an order whose condition is still ABERTO but whose MODO_EMBARQUE is 1
    // also counts as shipped.
    const bool expedido = f("CONDICAO_PEDIDO")->AsString() == QStringLiteral("EXPEDIDO")
        || f("MODO_EMBARQUE")->AsFloat() > 0;
    // Permissions matter only when origem is "CA"; with another origin pode stays true. The
    // shipped test comes first, so an order that is both shipped and approved needs
    // ALTERAR_PEDIDOS alone.
    if (origem == QStringLiteral("CA")) {
        if (expedido) {
            if (perm("ALTERAR_PEDIDOS") != 1) {
                MessageDlg(QStringLiteral("ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as "
                                          "permissões do funcionário!"),
                           mtWarning, mbOK);
                B_Altera->SetEnabled(false);
                pode = false;
            }
        } else if (f("CATG_NECESSITA_APROVACAO")->AsString() == QStringLiteral("S")
                   && f("SITUACAO")->AsString() == QStringLiteral("A")
                   && f("SITUACAO_PED")->AsString() == QStringLiteral("Aprovado")) {
            // This point is reached only for an unshipped order that meets all three conditions:
            // approval required, SITUACAO 'A' and the computed text "Aprovado". An order with
            // SITUACAO 'A' but another text, such as "Incompleto", needs no extra permission.
            if (perm("ALTERA_PEDIDO_APROVADO") != 1) {
                MessageDlg(QStringLiteral("ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as "
                                          "permissões do funcionário!"),
                           mtWarning, mbOK);
                B_Altera->SetEnabled(false);
                pode = false;
            }
        }
    }
    AbreEditor(false, pode);
}

// Owns the header editor for its whole life: creates it, publishes it in Editor, opens a new or
// the current record, refreshes the list and frees the form. With podeAbrir false the record step
// alone is skipped.
void TF_DigitacaoPedido::AbreEditor(bool novo, bool podeAbrir)
{
    // The factory is a hook that may be unset. Testing it first means the exception leaves nothing
    // to clean up.
    if (!CriaEditorCabecalhoPedido)
        throw Exception(QStringLiteral("Editor do pedido não disponível."));
    TEditorCabecalhoPedido *editor = CriaEditorCabecalhoPedido(this);
    TF_DetailGrid5 *tela = editor->Tela();
    // Set before the record is opened, because MainTableAfterPost and FocoAposGravar reach the
    // form's controls through this pointer. Null means that no editor is open.
    Editor = editor;
    // Shared by the normal and the failing exit. The pointer is cleared before the form is freed,
    // so a handler that runs during the release finds null and not a dying form.
    auto libera = [&] {
        Editor = nullptr;
        tela->Free();
    };
    try {
        editor->realiza_consulta = 1;
        editor->Habilita(Controle::btnHabilitaPedido, false);
        if (podeAbrir) {
            // The form is released at the end of this method, so both calls must return only after
            // the user has finished editing.
            if (novo)
                tela->NovoRegistro(MainTable);
            else
                tela->AlteraRegistro(MainTable);
        }
        // The key is read from the current row before the search inside the call replaces the
        // rows. A closed or empty list gives a null key, which refreshes without repositioning.
        AtualizaLocalizando(MainTable->Active() && !MainTable->IsEmpty()
                                ? MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value()
                                : QVariant());
    } catch (...) {
        libera();
        throw;
    }
    libera();
}

void TF_DigitacaoPedido::AtualizaLocalizando(const QVariant &pedido)
{
    // Marks the search as started by the program. The flag is cleared on the exception path too,
    // otherwise the user's next search would still carry it.
    ChamadaTelaDetalhe = true;
    try {
        B_LocalizaClick(B_Localiza);
    } catch (...) {
        ChamadaTelaDetalhe = false;
        throw;
    }
    ChamadaTelaDetalhe = false;
    // The order is usually on the first page; further down Locate reads the rest to find it.
    if (!VarIsNull(pedido) && MainTable->Active()) {
        THourGlass espera;
        MainTable->Locate(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido);
    }
}

// ---- after the header row is posted ------------------------------------------------------------

void TF_DigitacaoPedido::MainTableAfterPost(TDataSet *DataSet)
{
    // vSelecao works once: it suppresses the handling of a single post and resets itself, so the
    // next post is processed in full.
    if (vSelecao) {
        vSelecao = false;
        return;
    }
    // With this flag off the inherited handler is skipped as well, not just the steps below.
    if (!validarGravacaoPedido)
        return;
    TF_EntryGrid5::MainTableAfterPost(DataSet);
    // The table can be posted with no editor open, hence the test. Once the header is stored, the
    // price table field and its button are locked.
    if (Editor) {
        Editor->Habilita(Controle::DBEdit5, false);
        Editor->Habilita(Controle::B_TabelaPreco, false);
    }
    // An order without a delivery date gets neither the limit check nor the focus move. With a
    // date, the editor's mark decides which of the two happens.
    if (!MainTable->FieldByName(QStringLiteral("DATA_ENTREGA"))->IsNull()) {
        if (Editor && Editor->DataEntregaMarcada())
            ChecaDataEntrega();
        else
            FocoAposGravar();
    }
    vSelecao = false;
}

// The delivery date may lie at most DIAS_MAXIMO_ENTREGA days (calendar or working days) after
// the issue date, and never before it.
void TF_DigitacaoPedido::ChecaDataEntrega()
{
    const int dias = Q_Parametros->FieldByName(QStringLiteral("DIAS_MAXIMO_ENTREGA"))->AsInteger();
    const bool uteis = Q_Parametros->FieldByName(QStringLiteral("TIPO_DIAS_MAXIMO_ENTREGA"))->AsString()
        == QStringLiteral("U");
    const QDateTime emissao = MainTable->FieldByName(QStringLiteral("DATA_EMISSAO"))->Value().toDateTime();
    const QDateTime entrega = MainTable->FieldByName(QStringLiteral("DATA_ENTREGA"))->Value().toDateTime();
    QDateTime limite = emissao;
    if (uteis) {
        // Each pass moves one day ahead and lets the database function adjust the result, which is
        // the base of the next pass. If the function moves a Saturday to Monday, two days from a
        // Friday give Monday, then Tuesday. Adding both days at once would give Sunday, adjusted
        // once to Monday. This costs one query per day.
        for (int i = 0; i < dias; ++i) {
            auto q = Consulta(QStringLiteral("SELECT MIRVO_FIN.PKG_FINANCEIRO__VENCIMENTO_PRORROGADO(:EMPRESA, :DATA) DATA"),
                              {{"EMPRESA", MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()},
                               {"DATA", limite.addDays(1)}});
            limite = q->Fields(0)->Value().toDateTime();
        }
    } else {
        limite = emissao.addDays(dias);
    }
    // Both ends are inclusive. Issued on the 10th with 5 calendar days, the limit is the 15th: the
    // 15th passes, the 16th and the 9th are refused.
    if (entrega > limite || emissao > entrega) {
        MessageDlg(QStringLiteral("Data de Entrega ultrapassou o limite permitido de ") + QString::number(dias)
                       + QStringLiteral(" dias") + (uteis ? QStringLiteral(" úteis") : QString())
                       + QStringLiteral("! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro "
                                        "Comercial!"),
                   mtError, mbOK);
        // Abort raises a silent exception: the user has already read the message, and the code
        // that called the post does not carry on.
        Abort();
    }
}

void TF_DigitacaoPedido::FocoAposGravar()
{
    // The controls below are tried in order, and the first one that accepts the focus ends the
    // search. PageControl1 is the last resort, so its result is ignored.
    if (!Editor)
        return;
    if (Editor->Foca(Controle::DBEdit1))
        return;
    if (Editor->Foca(Controle::dbEquipeVenda))
        return;
    if (Editor->Foca(Controle::Panel_AgenteCliente))
        return;
    Editor->Foca(Controle::PageControl1);
}

// ---- Cancel ----------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_CancelaClick(TObject *)
{
    if (MainTable->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja cancelar o pedido selecionado ?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // Kept in a local variable because cancelaEAtualiza closes and reopens MainTable and needs the
    // key afterwards to find the order again.
    const QVariant pedido = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    Q_VerificaBoletimOcorrencia->Close();
    Q_VerificaBoletimOcorrencia->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(pedido);
    Q_VerificaBoletimOcorrencia->Open();
    // One linked occurrence is enough to block the cancellation; the message quotes the first one.
    if (!Q_VerificaBoletimOcorrencia->IsEmpty()) {
        Q_VerificaBoletimOcorrencia->First();
        MessageDlg(QStringLiteral("Não é possivel Cancelar o Pedido ") + Numero(pedido)
                       + QStringLiteral(", ele esta vinculado ao Boletim de Ocorrencia ")
                       + Numero(Q_VerificaBoletimOcorrencia->FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->Value()),
                   mtWarning, mbOK);
        Abort();
    }
    // Cancels, reloads the list and restores the position. A cancelled order may no longer be in
    // the reloaded list; then the old row number is used if it still exists. Losing row 3 of 7
    // selects the new row 3, while losing row 7 leaves 6 rows, so the cursor stays where the
    // reload put it.
    auto cancelaEAtualiza = [&] {
        Cancela_Pedido(pedido.toDouble());
        const int linha = MainTable->RecNo();
        MainTable->Close();
        MainTable->Open();
        if (!MainTable->Locate(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido) && linha > 0
            && linha <= MainTable->RecordCount())
            MainTable->SetRecNo(linha);
    };
    // An order that is not invoiced needs only the confirmation already given. An invoiced one
    // goes on to the invoice check and a second question.
    if (MainTable->FieldByName(QStringLiteral("CONDICAO_PEDIDO"))->AsString() != QStringLiteral("FATURADO")) {
        cancelaEAtualiza();
        return;
    }
    Q_Nota_Saida->Close();
    Q_Nota_Saida->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(pedido);
    Q_Nota_Saida->Open();
    if (Q_Nota_Saida->Fields(0)->AsInteger() > 0) {
        MessageDlg(QStringLiteral("É necessário cancelar a(s) nota(s) referente(s) a este pedido! "), mtWarning, mbOK);
        return;
    }
    if (MessageDlg(QStringLiteral("Confirma o cancelamento do pedido?"), mtConfirmation, mbYesNo) == mrYes)
        cancelaEAtualiza();
}

// The route check reads the current row of MainTable while the cancellation uses the parameter, so
// the list must be standing on the order being cancelled.
void TF_DigitacaoPedido::Cancela_Pedido(double pedido)
{
    const TRetornoPedido retorno = verificaPedidoTemRoteirizador(
        MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger(),
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsInteger());
    // Declining aborts through cancelaEAtualiza as well, so neither the cancellation nor the list
    // reload takes place.
    if (retorno.idRoteirizador > 0
        && MessageDlg(QStringLiteral("O pedido que está tentando cancelar está vinculado ao roteirizador ")
                          + QString::number(retorno.idRoteirizador)
                          + QStringLiteral(", deseja realmente cancelar o pedido?"),
                      mtConfirmation, mbYesNo)
            != mrYes)
        Abort();
    if (!ExecutaCancelamentoPedido) {
        TelaIndisponivel(QStringLiteral("O cancelamento de pedidos"));
        return;
    }
    ExecutaCancelamentoPedido(pedido);
}

TRetornoPedido TF_DigitacaoPedido::verificaPedidoTemRoteirizador(int codigoEmpresa, int pedido)
{
    TRetornoPedido r;
    auto q = Consulta(QStringLiteral("SELECT ID_RETORNO_ROTEIRIZADOR, ID_RETORNO_ROTEIRIZADOR_PEDIDO\n"
                                     "  FROM MIRVO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO\n"
                                     " WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND CODIGO_EMPRESA = :EMPRESA"),
                      {{"PEDIDO", pedido}, {"EMPRESA", codigoEmpresa}});
    // Without a row the result stays as constructed; Cancela_Pedido asks its question only for an
    // id above zero.
    if (!q->IsEmpty()) {
        r.idRoteirizador = q->Fields(0)->AsInteger();
        r.idRoteirizadorPedido = q->Fields(1)->AsInteger();
    }
    return r;
}

// ---- Move --------------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_MoverPedidoClick(TObject *)
{
    if (MainTable->IsEmpty())
        return;
    TField *romaneio = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"));
    if (romaneio->AsFloat() > 0) {
        MessageDlg(QStringLiteral("Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio ")
                       + Numero(romaneio->Value()) + QStringLiteral("! Por favor verifique."),
                   mtWarning, mbOK);
        return;
    }
    // Tested before FECHADO, so an order that is both cancelled and open is reported as cancelled.
    if (MainTable->FieldByName(QStringLiteral("CONDICAO_PEDIDO"))->AsString() == QStringLiteral("CANCELADO")) {
        MessageDlg(QStringLiteral("Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por "
                                  "favor verifique."),
                   mtWarning, mbOK);
        return;
    }
    if (MainTable->FieldByName(QStringLiteral("FECHADO"))->AsInteger() == 0) {
        MessageDlg(QStringLiteral("Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor "
                                  "verifique."),
                   mtWarning, mbOK);
        return;
    }
    if (!ExecutaMoverPedido) {
        TelaIndisponivel(QStringLiteral("A movimentação de pedidos"));
        return;
    }
    ExecutaMoverPedido(this);
}

// ---- reserved invoice number -------------------------------------------------------------------

void TF_DigitacaoPedido::geraRegistroNumeroReservado()
{
    const QVariant pedido = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    const QVariant numero = MainTable->FieldByName(QStringLiteral("NUMERO_RESERVADO_NOTA"))->Value();
    const QVariant serie = MainTable->FieldByName(QStringLiteral("SERIE_RESERVADO_NOTA"))->Value();
    // The order's earlier reservation goes first, so saving again replaces it instead of adding a
    // second row, and clearing the number on the order removes it altogether.
    Consulta(QStringLiteral("DELETE FROM MIRVO_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = :PEDIDO"),
             {{"PEDIDO", pedido}}, true);
    // Null and zero both mean that no number is reserved, and the delete above has already done
    // all that is needed.
    if (VarIsNull(numero) || numero.toDouble() == 0)
        return;
    // Looks for the same series and starting number held by another order or by no order. The IS
    // NULL branch is needed because <> against a null is never true in SQL, so rows without an
    // order would be missed.
    auto q = Consulta(QStringLiteral("SELECT MOTIVO FROM MIRVO_MAT.INUTILIZACAO_NFE\n"
                                     " WHERE SERIE = :SERIE AND NUMERO_INICIAL = :NUMERO\n"
                                     "   AND (SEQUENCIAL_PEDIDO IS NULL OR SEQUENCIAL_PEDIDO <> :PEDIDO)\n"
                                     " ORDER BY ID_INUTILIZACAO_NFE"),
                      {{"SERIE", serie}, {"NUMERO", numero}, {"PEDIDO", pedido}});
    if (!q->IsEmpty()) {
        MessageDlg(QStringLiteral("Numeração de Nota Fiscal Reservada não permitida! ") + q->Fields(0)->AsString()
                       + QStringLiteral("! Verifique!"),
                   mtWarning, mbOK);
        Abort();
    }
    // A reservation is a range of one: number 1500 is stored as both the initial and the final
    // number.
    Consulta(QStringLiteral("INSERT INTO MIRVO_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL,\n"
                            "  NUMERO_FINAL, MOTIVO, USUARIO_CRIACAO, DATA_CRIACAO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO)\n"
                            "VALUES (nextval('mirvo_mat.sq_inutilizacao_nfe'), :SERIE, :NUMERO, :NUMERO, :MOTIVO,\n"
                            "  session_user, sysdate(), :EMPRESA, :PEDIDO)"),
             {{"SERIE", serie},
              {"NUMERO", numero},
              {"MOTIVO", QStringLiteral("Numeração Reservada para o Pedido ") + Numero(pedido)},
              {"EMPRESA", MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()},
              {"PEDIDO", pedido}},
             true);
}
