/*
 * Puts a re-invoiced order on a load list tied to its bulletin and removes the order if that
 * fails. IncluiPedidoBoletim runs the caller's save, wraps the bulletin context so that order
 * fields come from the editor's dataset, and calls GeraRomaneioRefaturamento. That reuses a list
 * of the bulletin or creates one, then links and closes the order in a single transaction. On
 * failure DesfazRefaturamento deletes the order in a transaction of its own, and the user sees the
 * failed step's own line above the cause.
 */
#include "U_RefaturamentoPedido.h"

#include <RotinasBanco.h>
#include <U_Erro.h>

#include <core/core.h>
#include <db/dataset.h>
#include <ui/dialogs.h>
#include <db/database.h>
#include <db/transaction.h>
#include <db/query.h>

#include <memory>

namespace {

// Takes the text of an Exception through TextoExcecao and reads the what() of other exceptions as
// UTF-8. The callers nest it: a failed link shows the dialog's line, then the link's line, then
// the cause.
QString Mensagem(const std::exception &e)
{
    if (auto *ex = dynamic_cast<const Exception *>(&e))
        return TextoExcecao(*ex);
    return QString::fromUtf8(e.what());
}

// The link once per bulletin, list and order: a link another user inserted meanwhile is taken
// as the update the block would have made.
const QString SqlRelaciona = QStringLiteral(
    "BEGIN\n"
    "  UPDATE /*PRG# 8339*/ MIRVO_VEN.BOLETIM_PEDIDO_REFATURADO\n"
    "     SET SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    "   WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV\n"
    "     AND SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
    "     AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
    "  IF NOT FOUND THEN\n"
    "    INSERT INTO MIRVO_VEN.BOLETIM_PEDIDO_REFATURADO\n"
    "      (ID_BOLETIM_PEDIDO_REFATURADO, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO)\n"
    "    VALUES (nextval('mirvo_ven.sq_boletim_pedido_refaturado'), :ID_BOLETIM_OCORRENCIA_DEV,\n"
    "            :SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO)\n"
    "    ON CONFLICT (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO)\n"
    "    DO UPDATE SET SEQUENCIAL_PEDIDO = EXCLUDED.SEQUENCIAL_PEDIDO;\n"
    "  END IF;\n"
    "END;");

// The link inside the caller's transaction.
void Relaciona(double boletim, double pedido, double romaneio)
{
    try {
        auto q = NovaConsulta(SqlRelaciona);
        q->ParamByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->SetValue(boletim);
        q->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->SetValue(romaneio);
        q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(pedido);
        q->ExecSQL();
    } catch (const std::exception &e) {
        throw Exception(QStringLiteral("Problemas ao Relacionar o Pedido Refaturado ao Boletim de Ocorrência! \n")
                        + Mensagem(e));
    }
}

TDatabase *Banco()
{
    return TDatabase::FindDatabase(NomeBancoDados);
}

QVariant NumeroOuNulo(const QVariant &v)
{
    return VarIsNull(v) ? QVariant() : QVariant(v.toDouble());
}

}  // namespace

// Puts a space after the third character of a plate that has seven characters once trimmed: "
// ABC1234 " becomes "ABC 1234". Other lengths come back as given, outer blanks included, so "ABC
// 1234" with its eight characters passes unchanged and formatting twice gives the same text.
QVariant FormataPlaca(const QVariant &placa)
{
    if (VarIsNull(placa))
        return QVariant();
    const QString texto = placa.toString().trimmed();
    if (texto.size() == 7)
        return texto.left(3) + QLatin1Char(' ') + texto.mid(3, 4);
    return placa.toString();
}

// Returns the highest list number linked to the bulletin that is not ruled out, or 0 when there is
// none. One linked order with SITUACAO 'F', or with an invoice whose SITUACAO is 'C', rules out
// its whole list, not just its own link. With lists 50 and 40 linked and one such order on 50, the
// result is 40.
double BuscaRomaneioBoletim(double boletim)
{
    auto q = NovaConsulta(QStringLiteral(
        "SELECT B.SEQUENCIAL_ROMANEIO\n"
        "  FROM MIRVO_VEN.BOLETIM_PEDIDO_REFATURADO B\n"
        " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV\n"
        "   AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.BOLETIM_PEDIDO_REFATURADO O\n"
        "                    WHERE O.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
        "                      AND O.SEQUENCIAL_ROMANEIO = B.SEQUENCIAL_ROMANEIO\n"
        "                      AND (EXISTS (SELECT 1 FROM MIRVO_VEN.PEDIDO P\n"
        "                                    WHERE P.SEQUENCIAL_PEDIDO = O.SEQUENCIAL_PEDIDO AND P.SITUACAO = 'F')\n"
        "                           OR EXISTS (SELECT 1 FROM MIRVO_MAT.NOTA_SAIDA N\n"
        "                                       WHERE N.SEQUENCIAL_PEDIDO = O.SEQUENCIAL_PEDIDO AND N.SITUACAO = 'C')))\n"
        " ORDER BY B.SEQUENCIAL_ROMANEIO DESC\n"
        " LIMIT 1"));
    q->ParamByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->SetValue(boletim);
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0)->AsFloat();
}

// Commit is the last statement, so an exception in any step leaves before anything is committed.
// The context is asked for order and transport fields only when a list has to be created; a reused
// list keeps the data it has.
void GeraRomaneioRefaturamento(TContextoBoletim &contexto, double boletim, double pedido)
{
    TTransactionScope transacao(Banco(), TTransactionScope::Own);
    {
        // The bulletin locked first: two users re-invoicing orders of one bulletin at once take
        // turns, and the second finds the list the first created.
        auto trava = NovaConsulta(QStringLiteral("SELECT 1 FROM MIRVO_VEN.BOLETIM_OCORRENCIA_DEV\n"
                                                 " WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV FOR UPDATE"));
        trava->ParamByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->SetValue(boletim);
        // Opening the query takes the row lock, which holds until the transaction ends. It must
        // come before the search, or both users could find no list and create one each.
        trava->Open();
        double romaneio = BuscaRomaneioBoletim(boletim);
        if (romaneio == 0) {
            try {
                // Sequence numbers are not rolled back, so a failed attempt leaves a gap in the
                // list numbers.
                romaneio = ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_ROMANEIO"));
                auto q = NovaConsulta(QStringLiteral(
                    "INSERT /*PRG# 8339*/ INTO MIRVO_VEN.ROMANEIO\n"
                    "  (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO,\n"
                    "   LIBERADO, EXPEDIDO, UF_PLACA, PLACA_VEICULO, PLACA_CARRETA, PLACA_CARRETA2, NUMERO_LACRE,\n"
                    "   SEQUENCIAL_TRANSPORTADORA, CODIGO_VEICULO)\n"
                    "VALUES (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, sysdate(), :DATA_SAIDA, :SEQUENCIAL_REGIAO_VENDA,\n"
                    "        :USUARIO_VISTO, 1, 1, :UF_PLACA, :PLACA_VEICULO, :PLACA_CARRETA, :PLACA_CARRETA2,\n"
                    "        :NUMERO_LACRE, :SEQUENCIAL_TRANSPORTADORA, :CODIGO_VEICULO)"));
                auto poe = [&q](const char *nome, const QVariant &v) {
                    q->ParamByName(QString::fromLatin1(nome))->SetValue(v);
                };
                poe("SEQUENCIAL_ROMANEIO", romaneio);
                poe("CODIGO_EMPRESA", contexto.CampoPedido(QStringLiteral("Codigo_Empresa")));
                poe("DATA_SAIDA", contexto.CampoPedido(QStringLiteral("Data_Emissao")));
                poe("SEQUENCIAL_REGIAO_VENDA", contexto.CampoPedido(QStringLiteral("Sequencial_regiao_venda")));
                poe("USUARIO_VISTO", UsuarioBanco());
                const QVariant uf = contexto.CampoTransporte(QStringLiteral("uf_placa"));
                poe("UF_PLACA", VarIsNull(uf) ? QString() : uf.toString());
                poe("PLACA_VEICULO", FormataPlaca(contexto.CampoTransporte(QStringLiteral("placa_veiculo"))));
                poe("PLACA_CARRETA", FormataPlaca(contexto.CampoTransporte(QStringLiteral("placa_carreta"))));
                poe("PLACA_CARRETA2", FormataPlaca(contexto.CampoTransporte(QStringLiteral("placa_carreta2"))));
                // A list created with a seal number is not among those the load-list picker
                // offers, as that asks for NUMERO_LACRE IS NULL.
                const QVariant lacre = contexto.CampoTransporte(QStringLiteral("numero_lacre"));
                poe("NUMERO_LACRE", VarIsNull(lacre) ? QVariant() : QVariant(lacre.toString()));
                poe("SEQUENCIAL_TRANSPORTADORA",
                    NumeroOuNulo(contexto.CampoTransporte(QStringLiteral("sequencial_transportadora"))));
                poe("CODIGO_VEICULO", NumeroOuNulo(contexto.CampoTransporte(QStringLiteral("codigo_veiculo"))));
                q->ExecSQL();
            } catch (const std::exception &e) {
                throw Exception(QStringLiteral("Problemas ao Gerar o Romaneio! \n") + Mensagem(e));
            }
        }
        // The link, the list and the closed order commit together.
        Relaciona(boletim, pedido, romaneio);
        try {
            auto q = NovaConsulta(QStringLiteral(
                "BEGIN\n"
                "  UPDATE /*PRG# 8339*/ MIRVO_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                "  UPDATE MIRVO_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 0, SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
                "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                "END;"));
            q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(pedido);
            q->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->SetValue(romaneio);
            q->ExecSQL();
        } catch (const std::exception &e) {
            throw Exception(QStringLiteral("Problemas ao Relacionar o Pedido com o Romaneio! \n") + Mensagem(e));
        }
        transacao.Commit();
    }
}

void RelacionaPedidoBoletim(double boletim, double pedido, double romaneio)
{
    TTransactionScope transacao(Banco(), TTransactionScope::Own);
    Relaciona(boletim, pedido, romaneio);
    transacao.Commit();
}

// Deletes the links and items before the order, so that none is left pointing at a missing one.
// The pending flag is cleared only when PendenteVisivel is false, and the block contains the
// bulletin parameter only then, so the text and the binding must test the same condition.
void DesfazRefaturamento(TContextoBoletim &contexto, double pedido)
{
    const bool limpaPendencia = !contexto.PendenteVisivel();
    auto q = NovaConsulta(QStringLiteral("BEGIN\n")
                     + (limpaPendencia ? QStringLiteral("  UPDATE MIRVO_VEN.BOLETIM_OCORRENCIA_DEV SET PENDENTE_REFATURAMENTO = 0\n"
                                                        "   WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV;\n")
                                       : QString())
                     + QStringLiteral(
                         "  DELETE /*PRG# 8321*/ FROM MIRVO_VEN.BOLETIM_PEDIDO_REFATURADO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                         "  UPDATE MIRVO_VEN.ITEM_PEDIDO SET EXPEDIDO = 0, QUANTIDADE_EXPEDIDO = 0, QUANTIDADE_PESO = 0\n"
                         "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                         "  DELETE FROM MIRVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                         "  DELETE FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                         "END;"));
    if (limpaPendencia)
        q->ParamByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->SetValue(NumeroOuNulo(contexto.IdBoletim()));
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(pedido);
    {
        TTransactionScope transacao(Banco(), TTransactionScope::Own);
        q->ExecSQL();
        transacao.Commit();
    }
    PendenteRefaturamento(contexto);
}

// Copies the stored pending flag and its text into the bulletin; with no row, or no edit in
// progress, it writes nothing. REFATURAMENTO 1 with PENDENTE_REFATURAMENTO 0 gives 'SIM', 1 with
// another value or null gives 'NÃO', 0 gives 'NÃO', and a null REFATURAMENTO gives a null text.
void PendenteRefaturamento(TContextoBoletim &contexto)
{
    auto q = NovaConsulta(QStringLiteral(
        "SELECT PENDENTE_REFATURAMENTO,\n"
        "       CASE WHEN REFATURAMENTO = 1 THEN CASE WHEN PENDENTE_REFATURAMENTO = 0 THEN 'SIM' ELSE 'NÃO' END\n"
        "            WHEN REFATURAMENTO = 0 THEN 'NÃO' END DESC_RAFATURAMENTO\n"
        "  FROM MIRVO_VEN.BOLETIM_OCORRENCIA_DEV\n"
        " WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV"));
    q->ParamByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->SetValue(NumeroOuNulo(contexto.IdBoletim()));
    q->Open();
    if (q->IsEmpty() || !contexto.BoletimEmEdicao())
        return;
    contexto.GravaPendencia(q->Fields(0)->Value(), q->Fields(1)->Value());
}

// Empty until some code assigns it; calling an empty std::function throws, so test it first.
std::function<TContextoBoletim *()> ContextoBoletimAtual;

namespace {

// The bulletin context with the order header taken from the editor's dataset.
class ContextoComPedido : public TContextoBoletim {
public:
    // Holds a reference and a bare pointer and owns neither, so it must not outlive them;
    // IncluiPedidoBoletim keeps it as a local for one call.
    ContextoComPedido(TContextoBoletim &boletim, TDataSet *pedido) : boletim_(boletim), pedido_(pedido) {}
    QVariant IdBoletim() const override { return boletim_.IdBoletim(); }
    bool BoletimEmEdicao() const override { return boletim_.BoletimEmEdicao(); }
    void GravaPendencia(const QVariant &p, const QVariant &d) override { boletim_.GravaPendencia(p, d); }
    QVariant CampoPedido(const QString &campo) const override
    {
        // A field the dataset lacks reads as null instead of raising an error, so a missing column
        // ends up as null in the new list's insert.
        TField *f = pedido_->FindField(campo);
        return f ? f->Value() : QVariant();
    }
    QVariant CampoTransporte(const QString &campo) const override { return boletim_.CampoTransporte(campo); }
    bool PendenteVisivel() const override { return boletim_.PendenteVisivel(); }

private:
    TContextoBoletim &boletim_;
    TDataSet *pedido_;
};

}  // namespace

// Returns true only when the order was saved and put on a list. A dataset that is null, or not in
// edit or insert state, is turned away before the save is called, and a failed save returns false
// with no message from here.
bool IncluiPedidoBoletim(TContextoBoletim &boletim, TDataSet *pedido, const std::function<void()> &grava)
{
    if (!pedido || (pedido->State() != dsEdit && pedido->State() != dsInsert))
        return false;
    try {
        grava();
    } catch (...) {
        return false;
    }
    ContextoComPedido contexto(boletim, pedido);
    pedido->Edit();
    const double numero = pedido->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat();
    try {
        GeraRomaneioRefaturamento(contexto, boletim.IdBoletim().toDouble(), numero);
    } catch (const std::exception &e) {
        // The failed transaction scope has already been left at this point, so the removal runs in
        // its own. It comes before the dialog, so it does not wait for the user to answer.
        DesfazRefaturamento(contexto, numero);
        MessageDlg(QStringLiteral("Não foi possível incluir o pedido. \n") + Mensagem(e), mtError, mbOK);
        return false;
    }
    return true;
}
