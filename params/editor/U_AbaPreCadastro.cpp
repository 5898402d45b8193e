/*
 * Builds the page of default values for a client pre-registration: its controls, its ten code
 * lookups and the exit handler run when a code's edit is left. A handler reads the code from the
 * record, fetches the matching row and writes the description back, or clears it when the field is
 * empty. Client type and service type lead the rest: together they decide the sales channel, and
 * the service type also supplies metragem, staff, level and BANDEJADO. The last code seen for
 * these two is kept in module variables, which EsqueceTiposPreCadastro clears. LigaPreCadastro
 * needs the lookups to exist already.
 */
#include "U_AbaPreCadastro.h"

#include <core/exceptions.h>
#include <db/dataset.h>
#include <db/field.h>
#include <db/query.h>
#include <ui/dialogs.h>

#include <U_Global_Library.h>

namespace abas {

namespace {

// Shared by the control definitions below, so the groups, lookups and plain fields land on the
// same page.
const QString kPagina = QStringLiteral("Integração|Integração Pré Cadastro Cliente");

// Last looked-up codes, as typed (empty for none).
QString tipoClienteLembrado;
// Both variables belong to the module, not to a record or an editor. A code remembered while on
// one record also skips the lookup on the next one, until EsqueceTiposPreCadastro is called.
QString tipoAtendimentoLembrado;

// Shown from two places: leaving a dependent edit, and opening the search of metragem, staff or
// level.
const QString kSemTipoAtendimento = QStringLiteral("É Necessário Informar o Tipo de Atendimento!");

TField *F(TDataSet *reg, const QString &coluna)
{
    return reg->FieldByName(coluna);
}

// Trimmed, so a code padded with blanks compares equal to the remembered one and a column of
// blanks counts as empty.
QString Texto(TDataSet *reg, const QString &coluna)
{
    return F(reg, coluna)->AsString().trimmed();
}

// "0" stands for an empty field too.
bool Zero(TDataSet *reg, const QString &coluna)
{
    // The text is compared as a number: "0", "00" and "0.00" count as empty, "12" does not. Text
    // that does not parse, such as "A1", leaves ok false and so counts as filled, which lets
    // non-numeric client type codes through.
    const QString t = Texto(reg, coluna);
    if (t.isEmpty())
        return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d == 0;
}

// Empty as the user sees it: the column, or the edit showing it.
bool Vazio(TWinControl *edit, TDataSet *reg, const QString &coluna)
{
    // The cast gives null for a null control or one that is not an edit; the column alone then
    // decides. With an edit, blank text is enough, even while the column still holds the former
    // code.
    auto *e = dynamic_cast<TCustomEdit *>(edit);
    return Zero(reg, coluna) || (e && e->Text().trimmed().isEmpty());
}

void Grava(TDataSet *reg, const QString &coluna, const QVariant &valor)
{
    TConstrutorAbas::Grava(reg, coluna, valor);
}

// An invalid QVariant is what the handlers here write to empty a column.
void Limpa(TDataSet *reg, const QStringList &colunas)
{
    for (const QString &c : colunas)
        Grava(reg, c, QVariant());
}

// The control of another field of the page, by name (all are owned by the editor).
TWinControl *Irmao(TControl *c, const QString &nome)
{
    // Null comes back when there is no control, no owner, no component of that name, or one that
    // is not a windowed control. Callers have to allow for it: Recusa skips the focus,
    // SaidasDoAtendimento falls back to another edit.
    TComponent *dono = c ? c->Owner() : nullptr;
    return dono ? dynamic_cast<TWinControl *>(dono->FindComponent(nome)) : nullptr;
}

// Ends the current handler by raising the exception of Abort, after the message and after the
// focus is back on the field. Because it does not return, callers read r[0] straight after their
// empty check with no else branch.
[[noreturn]] void Recusa(TWinControl *foco, const QString &mensagem)
{
    MessageDlg(mensagem, mtWarning, mbOK, 0);
    if (foco && foco->CanFocus())
        foco->SetFocus();
    Abort();
}

// First row of a statement with bound values (an empty vector when there is none).
std::vector<QVariant> Linha(const QString &sql, const std::vector<std::pair<QString, QVariant>> &params)
{
    // The query lives only for this call, so the values are copied into the vector before it goes.
    // Column names are lost: callers index by position, and changing the order of a SELECT list
    // means changing the indexes that read it.
    TQuery q;
    q.SetDatabase(ConexaoModulo());
    q.SetSQLText(sql);
    for (const auto &[nome, valor] : params)
        q.ParamByName(nome)->SetValue(valor);
    q.Open();
    std::vector<QVariant> r;
    if (!q.IsEmpty())
        for (int i = 0; i < q.FieldCount(); ++i)
            r.push_back(q.Fields(i)->Value());
    return r;
}

// ---- agent and region --------------------------------------------------------------------------

// The agent of the region rule: the agent's code, 0 when empty.
double AgenteDaRegra(TDataSet *reg)
{
    // The zero makes the region statement valid even without an agent: it then asks for the
    // regions linked to agent 0.
    return Zero(reg, QStringLiteral("CODIGO_REPRESENTANTE")) ? 0 : F(reg, QStringLiteral("CODIGO_REPRESENTANTE"))->AsFloat();
}

bool VeTodasRegioes()
{
    // The user is the one of the database session. No row, a null or a value other than "1" means
    // the regions are limited to the user's own.
    const auto r = Linha(QStringLiteral("SELECT VISUALIZAR_REGIOES FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = session_user"), {});
    return !r.empty() && r[0].toString().trimmed() == QLatin1String("1");
}

// The regions of an agent (given as a number literal) the user may see.
QString SqlRegioes(double agente, bool todas)
{
    // Ends inside the WHERE clause on purpose: SaidaRegiao appends one more AND, the search dialog
    // appends its ORDER BY. Formatting with 'f' and no decimals keeps a long code whole: 1234567
    // goes in as 1234567, where the default format would give 1.23457e+06.
    QString sql = QStringLiteral(
        "SELECT R.SEQUENCIAL_REGIAO_VENDA Região, R.NOME Nome\n"
        "  FROM MIRVO_FIN.REGIAO_VENDA R\n"
        " WHERE R.SEQUENCIAL_REGIAO_VENDA IN (SELECT RR.SEQUENCIAL_REGIAO_VENDA FROM MIRVO_FIN.REGIAO_REPRESENTANTE RR\n"
        "                                      WHERE RR.CODIGO_REPRESENTANTE = %1)\n").arg(QString::number(agente, 'f', 0));
    if (!todas)
        sql += QStringLiteral("   AND R.SEQUENCIAL_REGIAO_VENDA IN (SELECT RU.SEQUENCIAL_REGIAO_VENDA FROM MIRVO_FIN.REGIAO_USUARIO RU\n"
                              "                                      WHERE RU.USUARIO = session_user)\n");
    return sql;
}

// An unknown agent is only reported: the handler does not abort, the typed code stays in the
// record and the name is left null. The name is written before the message, so the former agent's
// name is already gone from the record when the message appears.
void SaidaAgente(TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv)
{
    if (Vazio(campo.Edit, reg, QStringLiteral("CODIGO_REPRESENTANTE"))) {
        Grava(reg, QStringLiteral("NOME_FANTASIA_AGENTE"), QVariant());
        return;
    }
    const QVariant nome = sv.BuscaValorCampo(QStringLiteral("MIRVO_FIN.REPRESENTANTE"), QStringLiteral("NOME_FANTASIA"),
                                             QStringLiteral("CODIGO_REPRESENTANTE"),
                                             F(reg, QStringLiteral("CODIGO_REPRESENTANTE"))->Value(), QString());
    Grava(reg, QStringLiteral("NOME_FANTASIA_AGENTE"), nome);
    if (nome.isNull())
        MessageDlg(QStringLiteral("ATENÇÃO! Agente não localizado. Por favor verifique."), mtError, mbOK, 0);
}

// Accepts a typed region on the same terms as the search dialog, since both start from SqlRegioes:
// it must be linked to the record's agent and, for a user without the general permission, to that
// user. As with the agent, a failure warns and leaves the code in place.
void SaidaRegiao(TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &)
{
    if (Vazio(campo.Edit, reg, QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))) {
        Grava(reg, QStringLiteral("DESCRICAO_REGIAO_VENDA"), QVariant());
        return;
    }
    const auto r = Linha(SqlRegioes(AgenteDaRegra(reg), VeTodasRegioes()) + QStringLiteral("   AND R.SEQUENCIAL_REGIAO_VENDA = :REGIAO"),
                         {{QStringLiteral("REGIAO"), F(reg, QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->AsFloat()}});
    // Index 1 is the region's name, the second column of SqlRegioes.
    Grava(reg, QStringLiteral("DESCRICAO_REGIAO_VENDA"), r.empty() ? QVariant() : r[1]);
    if (r.empty())
        MessageDlg(QStringLiteral("ATENÇÃO! Região de Venda não localizado. Por favor verifique."), mtError, mbOK, 0);
}

void SaidaTipoCadastro(TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv)
{
    // Leaving the edit while the record is merely being browsed must not write to it, so nothing
    // happens outside edit and insert.
    if (reg->State() != dsEdit && reg->State() != dsInsert)
        return;
    // Emptiness is judged here by null and by the edit's text, not by Zero, so a code of 0 is
    // looked up like another. An unknown code gives a null description and no message.
    const QVariant codigo = F(reg, QStringLiteral("CODIGO_TIPO_CADASTRO"))->Value();
    QVariant d;
    if (!codigo.isNull() && !campo.Edit->Text().isEmpty())
        d = sv.BuscaValorCampo(QStringLiteral("MIRVO_FIN.TIPO_CADASTRO"), QStringLiteral("DESCRICAO"),
                               QStringLiteral("CODIGO"), codigo, QString());
    Grava(reg, QStringLiteral("DESCRICAO_TIPO_CADASTRO"), d);
}

// ---- commercial classification ------------------------------------------------------------------

// The channel of (client type, service type): the client type's row for that service type (or
// for every service type), else the client type's own channel.
void BuscaCanalVendas(TDataSet *reg)
{
    // The LEFT JOIN keeps a client type that has no channel rows, and NULLS LAST puts the row of
    // the exact service type before the general one. Say the type's own channel is 30, with rows
    // for service type 3 (channel 10) and for null (channel 20): service type 3 gives 10, service
    // type 4 gives 20, and without those rows the result is 30.
    const auto r = Linha(QStringLiteral(
        "SELECT CV.ID_CANAL_VENDAS, CV.DESCRICAO\n"
        "  FROM MIRVO_FIN.TIPO_CLIENTE TC\n"
        "  LEFT JOIN MIRVO_FIN.TIPO_CLIENTE_CANAL TCC\n"
        "    ON TCC.SEQUENCIAL_TIPO_CLIENTE = TC.SEQUENCIAL_TIPO_CLIENTE\n"
        "   AND (TCC.ID_TIPO_ATENDIMENTO = :ID_TIPO_ATENDIMENTO OR TCC.ID_TIPO_ATENDIMENTO IS NULL)\n"
        "  JOIN MIRVO_VEN.CANAL_VENDAS CV ON CV.ID_CANAL_VENDAS = COALESCE(TCC.ID_CANAL_VENDAS, TC.ID_CANAL_VENDAS)\n"
        " WHERE TC.CODIGO_TIPO_CLIENTE = :CODIGO_TIPO_CLIENTE\n"
        " ORDER BY TCC.ID_TIPO_ATENDIMENTO NULLS LAST\n"
        " LIMIT 1"),
        {{QStringLiteral("ID_TIPO_ATENDIMENTO"), F(reg, QStringLiteral("ID_TIPO_ATENDIMENTO"))->AsFloat()},
         {QStringLiteral("CODIGO_TIPO_CLIENTE"), Texto(reg, QStringLiteral("CODIGO_TIPO_CLIENTE"))}});
    // No row also covers a client type for which no channel can be resolved, because the join to
    // CANAL_VENDAS is an inner one. Both columns are then emptied, so a channel from the former
    // pair does not linger.
    Grava(reg, QStringLiteral("ID_CANAL_VENDAS"), r.empty() ? QVariant() : r[0]);
    Grava(reg, QStringLiteral("DESCRICAO_CANAL_VENDAS"), r.empty() ? QVariant() : r[1]);
}

void SaidaTipoCliente(TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &)
{
    // Clearing the client type clears the channel too, as it was derived from it. The code column
    // is emptied as well, which turns a typed 0 into null.
    if (Vazio(campo.Edit, reg, QStringLiteral("CODIGO_TIPO_CLIENTE"))) {
        Limpa(reg, {QStringLiteral("DESCRICAO_TIPO_CLIENTE"), QStringLiteral("SEQUENCIAL_TIPO_CLIENTE"),
                    QStringLiteral("CODIGO_TIPO_CLIENTE"), QStringLiteral("ID_CANAL_VENDAS"),
                    QStringLiteral("DESCRICAO_CANAL_VENDAS")});
        tipoClienteLembrado.clear();
        return;
    }
    const QString codigo = Texto(reg, QStringLiteral("CODIGO_TIPO_CLIENTE"));
    // Passing through the edit without changing the code costs no query and leaves the channel as
    // it is.
    if (codigo == tipoClienteLembrado)
        return;
    const auto r = Linha(QStringLiteral("SELECT DESCRICAO, SEQUENCIAL_TIPO_CLIENTE, DETALHES FROM MIRVO_FIN.TIPO_CLIENTE"
                                        " WHERE CODIGO_TIPO_CLIENTE = :CODIGO"),
                         {{QStringLiteral("CODIGO"), codigo}});
    // Remembered only once it is known, so an unknown type is refused on every exit.
    if (r.empty())
        Recusa(campo.Edit, QStringLiteral("Tipo Cliente não Cadastrado!"));
    tipoClienteLembrado = codigo;
    // The indexes follow the SELECT above: description, sequential number, details.
    Grava(reg, QStringLiteral("DESCRICAO_TIPO_CLIENTE"), r[0]);
    Grava(reg, QStringLiteral("SEQUENCIAL_TIPO_CLIENTE"), r[1]);
    Grava(reg, QStringLiteral("DETALHE_TIPO_CLIENTE"), r[2]);
    // The channel depends on both codes. When the client type is entered first there is nothing to
    // resolve yet, and SaidaTipoAtendimento runs the same search once a service type is entered.
    if (!Zero(reg, QStringLiteral("ID_TIPO_ATENDIMENTO")))
        BuscaCanalVendas(reg);
}

// Size of store and sales public: by their own tables.
void SaidaSimples(TWinControl *edit, TDataSet *reg, const QString &coluna, const QString &descricao,
                  const QString &tabela, bool limpaCodigo, const QString &mensagem)
{
    // With limpaCodigo a typed 0 becomes null along with the description, as for
    // ID_CLIENTE_TAMANHO. Without it, as for ID_PUBLICO_VENDAS, only the description is emptied
    // and the code column is left untouched.
    if (Vazio(edit, reg, coluna)) {
        Grava(reg, descricao, QVariant());
        if (limpaCodigo)
            Grava(reg, coluna, QVariant());
        return;
    }
    // Table and column names cannot be bound as parameters, so they are put into the text from
    // constants of this module; the code itself is bound. The column must have the same name in
    // the record and in the table.
    const auto r = Linha(QStringLiteral("SELECT DESCRICAO FROM %1 WHERE %2 = :ID").arg(tabela, coluna),
                         {{QStringLiteral("ID"), F(reg, coluna)->AsFloat()}});
    if (r.empty())
        Recusa(edit, mensagem);
    Grava(reg, descricao, r[0]);
}

// Metragem, staff and level: they need the service type; metragem and staff must belong to it.
void SaidaDoAtendimento(TWinControl *edit, TDataSet *reg, const QString &coluna, const QString &descricao,
                        const QString &tabela, bool doAtendimento, const QString &mensagem)
{
    // The empty case comes before the demand for a service type. A blank field can therefore be
    // left at any time, and SaidaTipoAtendimento can run these exits to blank the descriptions
    // after it has cleared the service type itself.
    if (Vazio(edit, reg, coluna)) {
        Grava(reg, descricao, QVariant());
        Grava(reg, coluna, QVariant());
        return;
    }
    if (Zero(reg, QStringLiteral("ID_TIPO_ATENDIMENTO")))
        Recusa(edit, kSemTipoAtendimento);
    // The alias T is needed by the EXISTS clause below, which ties its item rows to this row.
    QString sql = QStringLiteral("SELECT T.DESCRICAO FROM %1 T WHERE T.%2 = :ID").arg(tabela, coluna);
    // One argument fills both places of %1. For metragem the condition becomes
    // I.ID_CLIENTE_METRAGEM = T.ID_CLIENTE_METRAGEM, so a metragem that exists but is named by no
    // item of the service type is refused.
    if (doAtendimento)
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM MIRVO_VEN.TIPO_ATENDIMENTO_ITEM I"
                              " WHERE I.%1 = T.%1 AND I.ID_TIPO_ATENDIMENTO = :ID_TIPO_ATENDIMENTO)").arg(coluna);
    // The second parameter is added under the same condition as the clause that names it; the two
    // must change together, or the statement and its bound values no longer match.
    std::vector<std::pair<QString, QVariant>> p{{QStringLiteral("ID"), F(reg, coluna)->AsFloat()}};
    if (doAtendimento)
        p.emplace_back(QStringLiteral("ID_TIPO_ATENDIMENTO"), F(reg, QStringLiteral("ID_TIPO_ATENDIMENTO"))->AsFloat());
    const auto r = Linha(sql, p);
    if (r.empty())
        Recusa(edit, mensagem);
    Grava(reg, descricao, r[0]);
}

void SaidaMetragem(TWinControl *edit, TDataSet *reg)
{
    SaidaDoAtendimento(edit, reg, QStringLiteral("ID_CLIENTE_METRAGEM"), QStringLiteral("DESCRICAO_CLIENTE_METRAGEM"),
                       QStringLiteral("MIRVO_FIN.CLIENTE_METRAGEM"), true,
                       QStringLiteral("Metragem Cliente não Cadastrada para este Tipo de Atendimento!"));
}

// Mind the names: the code column is plural, ID_CLIENTE_FUNCIONARIOS, while its description column
// is singular.
void SaidaFuncionarios(TWinControl *edit, TDataSet *reg)
{
    SaidaDoAtendimento(edit, reg, QStringLiteral("ID_CLIENTE_FUNCIONARIOS"), QStringLiteral("DESCRICAO_CLIENTE_FUNCIONARIO"),
                       QStringLiteral("MIRVO_FIN.CLIENTE_FUNCIONARIOS"), true,
                       QStringLiteral("Funcionário Cliente não Cadastrado!"));
}

// Passes false, so a level need not belong to the service type: it is enough that it exists. The
// service type must still be filled in.
void SaidaNiveis(TWinControl *edit, TDataSet *reg)
{
    SaidaDoAtendimento(edit, reg, QStringLiteral("ID_CLIENTE_NIVEIS"), QStringLiteral("DESCRICAO_NIVEIS"),
                       QStringLiteral("MIRVO_FIN.CLIENTE_NIVEIS"), false, QStringLiteral("Níveis Cliente não Cadastrado!"));
}

// The three values that come with the service type, checked again from the service type's edit.
void SaidasDoAtendimento(TWinControl *atendimento, TDataSet *reg)
{
    // Finds the edit of the dependent field so that a refusal puts the focus there; if it is not
    // on the page, the service type's edit takes its place.
    auto edit = [&](const char *nome) {
        TWinControl *e = Irmao(atendimento, QString::fromLatin1(nome));
        return e ? e : atendimento;
    };
    // The order matters on failure: the first refusal aborts, and the fields after it are not
    // checked.
    SaidaMetragem(edit("edClienteMetragem"), reg);
    SaidaFuncionarios(edit("edClienteFuncionarios"), reg);
    SaidaNiveis(edit("edClienteNiveis"), reg);
}

void SaidaTipoAtendimento(TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &)
{
    // The dependent codes are nulled first and SaidasDoAtendimento is called afterwards. It finds
    // them empty, takes its blank branch and nulls their descriptions too, without asking for a
    // service type.
    if (Vazio(campo.Edit, reg, QStringLiteral("ID_TIPO_ATENDIMENTO"))) {
        Limpa(reg, {QStringLiteral("DESCRICAO_TIPO_ATENDIMENTO"), QStringLiteral("ID_CLIENTE_METRAGEM"),
                    QStringLiteral("ID_CLIENTE_FUNCIONARIOS"), QStringLiteral("ID_CLIENTE_NIVEIS"),
                    QStringLiteral("ID_TIPO_ATENDIMENTO"), QStringLiteral("ID_CANAL_VENDAS"),
                    QStringLiteral("DESCRICAO_CANAL_VENDAS")});
        tipoAtendimentoLembrado.clear();
        SaidasDoAtendimento(campo.Edit, reg);
        return;
    }
    // The client type has to come first, because the channel search at the end is keyed on it. The
    // focus goes to the client type's edit, not back to this one.
    if (Zero(reg, QStringLiteral("CODIGO_TIPO_CLIENTE")))
        Recusa(Irmao(campo.Edit, QStringLiteral("edTipoCliente")), QStringLiteral("É Necessário informar o Tipo de Cliente!"));
    const QString codigo = Texto(reg, QStringLiteral("ID_TIPO_ATENDIMENTO"));
    // Besides saving the queries, this keeps the user's choices: without it, each exit would
    // overwrite metragem, staff, level and BANDEJADO with the service type's defaults again.
    if (codigo == tipoAtendimentoLembrado)
        return;
    const double id = F(reg, QStringLiteral("ID_TIPO_ATENDIMENTO"))->AsFloat();
    const auto desc = Linha(QStringLiteral("SELECT DESCRICAO FROM MIRVO_VEN.TIPO_ATENDIMENTO WHERE ID_TIPO_ATENDIMENTO = :ID"),
                            {{QStringLiteral("ID"), id}});
    // An unknown service type would otherwise be kept with no description and no values.
    if (desc.empty())
        Recusa(campo.Edit, QStringLiteral("Tipo Atendimento não Cadastrado!"));
    Grava(reg, QStringLiteral("DESCRICAO_TIPO_ATENDIMENTO"), desc[0]);
    // Linha returns the first row, so the item with the lowest ID_TIPO_ATENDIMENTO_ITEM supplies
    // the defaults: with items 7 and 9, the values of 7 are used. The other items still count as
    // permitted choices in SaidaDoAtendimento.
    const auto item = Linha(QStringLiteral("SELECT ID_CLIENTE_METRAGEM, ID_CLIENTE_FUNCIONARIOS, ID_CLIENTE_NIVEIS, BANDEJADO\n"
                                           "  FROM MIRVO_VEN.TIPO_ATENDIMENTO_ITEM\n"
                                           " WHERE ID_TIPO_ATENDIMENTO = :ID\n"
                                           " ORDER BY ID_TIPO_ATENDIMENTO_ITEM"),
                            {{QStringLiteral("ID"), id}});
    // The refusal comes before the code is remembered, so leaving the edit again repeats the
    // lookup instead of passing on the shortcut above.
    if (item.empty())
        Recusa(campo.Edit, QStringLiteral("Itens do Tipo de Atendimento não Cadastrado!"));
    tipoAtendimentoLembrado = codigo;
    Grava(reg, QStringLiteral("ID_CLIENTE_METRAGEM"), item[0]);
    Grava(reg, QStringLiteral("ID_CLIENTE_FUNCIONARIOS"), item[1]);
    Grava(reg, QStringLiteral("ID_CLIENTE_NIVEIS"), item[2]);
    Grava(reg, QStringLiteral("BANDEJADO"), item[3]);
    // Must follow the writes above: these exits read the new codes from the record to fetch their
    // descriptions.
    SaidasDoAtendimento(campo.Edit, reg);
    BuscaCanalVendas(reg);
}

TDefinicaoPesquisa Base(const QString &id, const QString &nome, const QString &titulo, const QString &coluna,
                   const QString &descricao)
{
    // Common start of the ten lookups; each then sets its own search statement and its own exit
    // handler.
    return PesquisaBase(id, nome, QString(), QString(), titulo, coluna, descricao, 2, 3);
}

}  // namespace

// Call it once the lookups have been built, since it replaces the click and key handlers on their
// controls. The new handlers hold a reference to abas and a pointer to the lookup, so both must
// outlive the controls and the lookup must not move in memory.
void LigaPreCadastro(TConstrutorAbas &abas)
{
    // Metragem, staff and level searches need the service type first.
    for (const char *id : {"PC7", "PC8", "PC9"}) {
        TCampoPesquisa *c = abas.Pesquisa(QString::fromLatin1(id));
        // A lookup that was not built is passed over, and the others are still wired.
        if (!c)
            continue;
        // The focus moves first, so that an edit still being typed in is left, and its exit runs,
        // before the service type is read. With no active record the check is skipped and the
        // search goes on.
        auto exige = [&abas, c] {
            if (c->Edit->CanFocus())
                c->Edit->SetFocus();
            TDataSet *reg = abas.Registro();
            if (reg && reg->Active() && Zero(reg, QStringLiteral("ID_TIPO_ATENDIMENTO")))
                Recusa(abas.Controle<TWinControl>(QStringLiteral("edTipoAtendimento")), kSemTipoAtendimento);
        };
        // The check is captured by copy because it is a local of the loop body and the handler
        // runs long after the loop has ended.
        c->Botao->OnClick = [&abas, c, exige](TObject *) {
            // Needed because the key handler below calls this function directly, which a disabled
            // button would not prevent.
            if (!c->Botao->Enabled())
                return;
            exige();
            abas.PesquisaClick(*c);
        };
        // Key code 114 goes through the button's handler rather than straight to the search, so
        // the keyboard meets the same checks as the mouse.
        c->Edit->OnKeyDown = [c](TObject *, int &key, TShiftState) {
            if (key == 114 && c->Botao->OnClick)
                c->Botao->OnClick(c->Botao);
        };
    }
}

// Makes the next exit look its code up even if it equals the last one. Without this, a record that
// carries the same code as the one before would keep whatever descriptions and defaults it came
// with.
void EsqueceTiposPreCadastro()
{
    tipoClienteLembrado.clear();
    tipoAtendimentoLembrado.clear();
}

// Covers the description column of each of the ten lookups, plus the channel's description and the
// client type's detail. Two entries are codes and not descriptions: CODIGO_TIPO_CADASTRO and
// CODIGO_TIPO_CLIENTE.
QStringList ColunasDescricaoPreCadastro()
{
    return {QStringLiteral("NOME_FANTASIA_AGENTE"), QStringLiteral("DESCRICAO_REGIAO_VENDA"),
            QStringLiteral("CODIGO_TIPO_CADASTRO"), QStringLiteral("DESCRICAO_TIPO_CADASTRO"),
            QStringLiteral("CODIGO_TIPO_CLIENTE"), QStringLiteral("DESCRICAO_TIPO_CLIENTE"),
            QStringLiteral("DETALHE_TIPO_CLIENTE"), QStringLiteral("DESCRICAO_TIPO_ATENDIMENTO"),
            QStringLiteral("DESCRICAO_CLIENTE_TAMANHO"), QStringLiteral("DESCRICAO_CLIENTE_METRAGEM"),
            QStringLiteral("DESCRICAO_CLIENTE_FUNCIONARIO"), QStringLiteral("DESCRICAO_NIVEIS"),
            QStringLiteral("DESCRICAO_PUBLICO_VENDAS"), QStringLiteral("DESCRICAO_CANAL_VENDAS")};
}

std::vector<TDefinicaoControle> ControlesPreCadastro()
{
    auto grupo = [](const QString &nome, const QString &titulo) {
        return TDefinicaoControle{TTipoControle::Grupo, kPagina, nome, {}, titulo, {}, {}, 1, {}};
    };
    // A lookup is placed by its id alone; its title, columns and behaviour come from the entry
    // with the same id in PesquisasPreCadastro, so the two lists have to agree.
    auto pesq = [](const QString &id) {
        return TDefinicaoControle{TTipoControle::Pesquisa, kPagina, id, {}, {}, {}, {}, 1, {}};
    };
    // The client type's detail and the channel are plain text entries with no lookup, because the
    // exits of client type and service type fill them. The captions and values of rgBandejado pair
    // up by position: "Sim" stands for "1" and "N/A" for "2". Entering a new service type replaces
    // that choice with the value of its first item.
    return {
        grupo(QStringLiteral("gbPreCadastroPadrao"), QStringLiteral("Valores Padrão para os dados Pré-Cadastro")),
        pesq(QStringLiteral("PC1")),
        pesq(QStringLiteral("PC2")),
        pesq(QStringLiteral("PC3")),
        grupo(QStringLiteral("gbPreCadastroComercial"), QStringLiteral("Valores Padrão para Informações Comerciais")),
        pesq(QStringLiteral("PC4")),
        TDefinicaoControle{TTipoControle::Texto, kPagina, QStringLiteral("txDetalheTipoCliente"), QStringLiteral("DETALHE_TIPO_CLIENTE"),
                      QStringLiteral("Detalhe"), {}, {}, 1, {}},
        pesq(QStringLiteral("PC5")),
        pesq(QStringLiteral("PC6")),
        pesq(QStringLiteral("PC7")),
        pesq(QStringLiteral("PC8")),
        pesq(QStringLiteral("PC9")),
        TDefinicaoControle{TTipoControle::Radio, kPagina, QStringLiteral("rgBandejado"), QStringLiteral("BANDEJADO"),
                      QStringLiteral("Bandejado"), {QStringLiteral("Não"), QStringLiteral("Sim"), QStringLiteral("N/A")},
                      {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}, 3, {}},
        pesq(QStringLiteral("PC10")),
        TDefinicaoControle{TTipoControle::Texto, kPagina, QStringLiteral("txCanalVendas"), QStringLiteral("DESCRICAO_CANAL_VENDAS"),
                      QStringLiteral("Canal Vendas"), {}, {}, 1, {}},
    };
}

// The ids tie these entries to ControlesPreCadastro, and PC7, PC8 and PC9 are also named in
// LigaPreCadastro. Renaming one here means renaming it there.
std::vector<TDefinicaoPesquisa> PesquisasPreCadastro()
{
    std::vector<TDefinicaoPesquisa> v;
    {
        TDefinicaoPesquisa s = Base(QStringLiteral("PC1"), QStringLiteral("AgentePreCadastro"), QStringLiteral("Agente"),
                               QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("NOME_FANTASIA_AGENTE"));
        s.SqlPesquisa = Fixo(QStringLiteral("SELECT CODIGO_REPRESENTANTE Código, NOME_FANTASIA Fantasia, CGC_CPF \"cpf/cnpj\"\n"
                                            "  FROM MIRVO_FIN.REPRESENTANTE\n"
                                            " ORDER BY NOME_FANTASIA"));
        s.SaidaPropria = SaidaAgente;
        v.push_back(s);
    }
    {
        TDefinicaoPesquisa s = Base(QStringLiteral("PC2"), QStringLiteral("RegiaoPreCadastro"), QStringLiteral("Região de Venda"),
                               QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), QStringLiteral("DESCRICAO_REGIAO_VENDA"));
        // The agent goes into the dialog's text as a number read from the record.
        s.SqlPesquisa = [](TDataSet *reg) {
            // The statement is built from the record on each call, so after a change of agent the
            // list shows the new agent's regions. The permission is read from the database again
            // each time as well.
            return SqlRegioes(AgenteDaRegra(reg), VeTodasRegioes()) + QStringLiteral(" ORDER BY R.NOME");
        };
        s.SaidaPropria = SaidaRegiao;
        v.push_back(s);
    }
    {
        TDefinicaoPesquisa s = Base(QStringLiteral("PC3"), QStringLiteral("TipoCadastro"), QStringLiteral("Tipo Cadastro"),
                               QStringLiteral("CODIGO_TIPO_CADASTRO"), QStringLiteral("DESCRICAO_TIPO_CADASTRO"));
        // The one lookup here that sets its edit's name explicitly.
        s.NomeEdit = QStringLiteral("DBEdittipocadastro");
        // Offers only the registration types linked to the session's user; DISTINCT folds repeated
        // links into one line.
        s.SqlPesquisa = Fixo(QStringLiteral("SELECT DISTINCT T.CODIGO Código, T.DESCRICAO Descrição\n"
                                            "  FROM MIRVO_FIN.TIPO_CADASTRO T\n"
                                            "  JOIN MIRVO_FIN.TIPO_CADASTRO_USUARIO U ON U.ID_TIPO_CADASTRO = T.ID_TIPO_CADASTRO\n"
                                            " WHERE U.USUARIO = session_user\n"
                                            " ORDER BY T.CODIGO"));
        s.SaidaPropria = SaidaTipoCadastro;
        v.push_back(s);
    }
    {
        TDefinicaoPesquisa s = Base(QStringLiteral("PC4"), QStringLiteral("TipoCliente"), QStringLiteral("Tipo Cliente"),
                               QStringLiteral("CODIGO_TIPO_CLIENTE"), QStringLiteral("DESCRICAO_TIPO_CLIENTE"));
        s.SqlPesquisa = Fixo(QStringLiteral("SELECT CODIGO_TIPO_CLIENTE Código, DESCRICAO Descrição\n"
                                            "  FROM MIRVO_FIN.TIPO_CLIENTE\n"
                                            " ORDER BY CODIGO_TIPO_CLIENTE"));
        s.SomenteBotaoHabilitado = true;
        s.SaidaPropria = SaidaTipoCliente;
        v.push_back(s);
    }
    {
        TDefinicaoPesquisa s = Base(QStringLiteral("PC5"), QStringLiteral("TipoAtendimento"), QStringLiteral("Tipo Atendimento"),
                               QStringLiteral("ID_TIPO_ATENDIMENTO"), QStringLiteral("DESCRICAO_TIPO_ATENDIMENTO"));
        s.SqlPesquisa = Fixo(QStringLiteral("SELECT ID_TIPO_ATENDIMENTO Código, DESCRICAO Descrição\n"
                                            "  FROM MIRVO_VEN.TIPO_ATENDIMENTO\n"
                                            " ORDER BY ID_TIPO_ATENDIMENTO"));
        s.SomenteBotaoHabilitado = true;
        // This handler writes far more than its own description: the other fields tied to the
        // service type are filled or cleared from here.
        s.SaidaPropria = SaidaTipoAtendimento;
        v.push_back(s);
    }
    {
        TDefinicaoPesquisa s = Base(QStringLiteral("PC6"), QStringLiteral("ClienteTamanho"), QStringLiteral("Tamanho"),
                               QStringLiteral("ID_CLIENTE_TAMANHO"), QStringLiteral("DESCRICAO_CLIENTE_TAMANHO"));
        s.SqlPesquisa = Fixo(QStringLiteral("SELECT ID_CLIENTE_TAMANHO Código, DESCRICAO Descrição\n"
                                            "  FROM MIRVO_FIN.CLIENTE_TAMANHO\n"
                                            " ORDER BY ID_CLIENTE_TAMANHO"));
        s.SomenteBotaoHabilitado = true;
        // SaidaSimples takes the bare edit and the column names, so this small function adapts it
        // to the signature a lookup expects.
        s.SaidaPropria = [](TCampoPesquisa &c, TDataSet *reg, const TServicosEditor &) {
            SaidaSimples(c.Edit, reg, QStringLiteral("ID_CLIENTE_TAMANHO"), QStringLiteral("DESCRICAO_CLIENTE_TAMANHO"),
                         QStringLiteral("MIRVO_FIN.CLIENTE_TAMANHO"), true, QStringLiteral("Tamanho Cliente não Cadastrado!"));
        };
        v.push_back(s);
    }
    // Metragem and staff offer only what the service type's items name.
    auto doAtendimento = [](const QString &tabela, const QString &coluna) {
        // Table and column are captured by copy, as the returned function is kept in the lookup
        // and runs after this call has ended.
        return [tabela, coluna](TDataSet *reg) {
            // Without a record the service type is taken as 0, which still gives a valid
            // statement. In normal use LigaPreCadastro has already refused the search when the
            // service type is empty.
            const double at = reg ? reg->FieldByName(QStringLiteral("ID_TIPO_ATENDIMENTO"))->AsFloat() : 0;
            // For metragem and service type 4 the text reads T.ID_CLIENTE_METRAGEM IN (SELECT
            // I.ID_CLIENTE_METRAGEM ... WHERE I.ID_TIPO_ATENDIMENTO = 4). This is the same rule
            // SaidaDoAtendimento applies to a typed code, so whatever the list offers is accepted
            // on exit.
            return QStringLiteral("SELECT T.%2 Código, T.DESCRICAO Descrição\n"
                                  "  FROM %1 T\n"
                                  " WHERE T.%2 IN (SELECT I.%2 FROM MIRVO_VEN.TIPO_ATENDIMENTO_ITEM I\n"
                                  "                 WHERE I.ID_TIPO_ATENDIMENTO = %3)\n"
                                  " ORDER BY T.%2")
                .arg(tabela, coluna, QString::number(at, 'f', 0));
        };
    };
    {
        TDefinicaoPesquisa s = Base(QStringLiteral("PC7"), QStringLiteral("ClienteMetragem"), QStringLiteral("Metragem"),
                               QStringLiteral("ID_CLIENTE_METRAGEM"), QStringLiteral("DESCRICAO_CLIENTE_METRAGEM"));
        s.SqlPesquisa = doAtendimento(QStringLiteral("MIRVO_FIN.CLIENTE_METRAGEM"), QStringLiteral("ID_CLIENTE_METRAGEM"));
        s.SomenteBotaoHabilitado = true;
        s.SaidaPropria = [](TCampoPesquisa &c, TDataSet *reg, const TServicosEditor &) { SaidaMetragem(c.Edit, reg); };
        v.push_back(s);
    }
    {
        TDefinicaoPesquisa s = Base(QStringLiteral("PC8"), QStringLiteral("ClienteFuncionarios"), QStringLiteral("Funcionários"),
                               QStringLiteral("ID_CLIENTE_FUNCIONARIOS"), QStringLiteral("DESCRICAO_CLIENTE_FUNCIONARIO"));
        s.SqlPesquisa = doAtendimento(QStringLiteral("MIRVO_FIN.CLIENTE_FUNCIONARIOS"), QStringLiteral("ID_CLIENTE_FUNCIONARIOS"));
        s.SomenteBotaoHabilitado = true;
        s.SaidaPropria = [](TCampoPesquisa &c, TDataSet *reg, const TServicosEditor &) { SaidaFuncionarios(c.Edit, reg); };
        v.push_back(s);
    }
    {
        TDefinicaoPesquisa s = Base(QStringLiteral("PC9"), QStringLiteral("ClienteNiveis"), QStringLiteral("Nível"),
                               QStringLiteral("ID_CLIENTE_NIVEIS"), QStringLiteral("DESCRICAO_NIVEIS"));
        // Lists the levels without regard to the service type, in step with SaidaNiveis, which
        // does not check that link either.
        s.SqlPesquisa = Fixo(QStringLiteral("SELECT ID_CLIENTE_NIVEIS Código, DESCRICAO Descrição\n"
                                            "  FROM MIRVO_FIN.CLIENTE_NIVEIS\n"
                                            " ORDER BY ID_CLIENTE_NIVEIS"));
        s.SomenteBotaoHabilitado = true;
        s.SaidaPropria = [](TCampoPesquisa &c, TDataSet *reg, const TServicosEditor &) { SaidaNiveis(c.Edit, reg); };
        v.push_back(s);
    }
    {
        TDefinicaoPesquisa s = Base(QStringLiteral("PC10"), QStringLiteral("PublicoVendas"), QStringLiteral("Publico Vendas"),
                               QStringLiteral("ID_PUBLICO_VENDAS"), QStringLiteral("DESCRICAO_PUBLICO_VENDAS"));
        s.SqlPesquisa = Fixo(QStringLiteral("SELECT ID_PUBLICO_VENDAS Código, DESCRICAO Descrição\n"
                                            "  FROM MIRVO_VEN.PUBLICO_VENDAS\n"
                                            " ORDER BY ID_PUBLICO_VENDAS"));
        s.SomenteBotaoHabilitado = true;
        // Passes false for limpaCodigo, unlike the store size above: blanking the field empties
        // the description and leaves ID_PUBLICO_VENDAS to the edit.
        s.SaidaPropria = [](TCampoPesquisa &c, TDataSet *reg, const TServicosEditor &) {
            SaidaSimples(c.Edit, reg, QStringLiteral("ID_PUBLICO_VENDAS"), QStringLiteral("DESCRICAO_PUBLICO_VENDAS"),
                         QStringLiteral("MIRVO_VEN.PUBLICO_VENDAS"), false, QStringLiteral("Publico Vendas não Cadastrado!"));
        };
        v.push_back(s);
    }
    return v;
}

}  // namespace abas
