// The order header's save checks (before post), as rules in the order users meet them: the first
// refusal is the one shown, and columns filled by earlier rules stay in the row.
#include "U_DigitacaoPedido.h"
#include "C_ConsultaPedido.h"

#include <C_DetailGrid5.h>
#include <C_RegrasGravacao.h>
#include <C_RegistroCliente.h>
#include <RotinasBanco.h>
#include <U_SEFAZ.h>
#include <registry_check.h>
#include <core/core.h>
#include <ui/dialogs.h>
#include <ui/services.h>

#include <QDate>
#include <QDateTime>

#include <memory>

namespace {

using Controle = TEditorCabecalhoPedido::Controle;
// Joins the parts of the multi-line messages below; a text is built as part + Linha + part.
const QString Linha = QStringLiteral("\n");

} // namespace

using namespace pedido;

void TF_DigitacaoPedido::MainTableBeforePost(TDataSet *)
{
    // Leaving here skips the whole list, not just its refusals. The columns the rules fill, such
    // as TIPO_FRETE, SEQUENCIAL_TABELA_PRECO and SEQUENCIAL_SETOR_VENDA, then keep what they hold,
    // and the store distribution rows are not deleted.
    if (vSelecao || !validarGravacaoPedido)
        return;
    // The list is built anew for each post, so the user name and what the category rule learned
    // cannot carry over from one save to the next.
    ExecutaRegras(RegrasGravacao());
}

// Builds the checks without running them: each entry is a name and a lambda that returns Passa()
// or a result with a message or an action. Many lambdas also write columns that later ones read,
// so the order is part of the logic. The sales region, the price table key, the payment condition
// key and the commercial section are settled before the rules that use them. Before moving an
// entry, look for the columns it reads and writes.
TListaRegras TF_DigitacaoPedido::RegrasGravacao()
{
    using namespace regras;

    // What one save reads once: the user, and what the category rule learns for the warehouse
    // rule after it.
    struct Contexto {
        // Used by the region and team rules to find the user's own links.
        QString usuario;
        // Stays false until CategoriaDoAgenteOuDoCliente sets it; AlmoxarifadoDoTerceiro reads it
        // later in the same run.
        bool retornoBeneficiamento = false;
    };
    // The rules run after this function has returned and capture by value. Copies of a shared_ptr
    // still point to one Contexto, so what one rule writes another can read; a plain struct
    // captured with [=] would give each lambda its own read-only copy.
    auto c = std::make_shared<Contexto>();
    // Read here, while the list is built, so the rules that need the user compare against the same
    // name.
    c->usuario = UsuarioBanco();

    // The field is looked up when a rule runs, not when the list is built, so a rule sees the
    // values that earlier rules have just written to the row.
    auto f = [this](const char *nome) { return MainTable->FieldByName(QString::fromLatin1(nome)); };
    // Gives the raw QVariant, which can still be told apart as null and is passed as it stands to
    // query parameters. Use f() with AsFloat, AsInteger or AsString where a typed value is wanted.
    auto v = [f](const char *nome) { return f(nome)->Value(); };
    // Insert and edit are tested apart because several rules need a stored row to compare with and
    // therefore let new orders pass.
    auto insercao = [this] { return MainTable->State() == dsInsert; };
    auto edicao = [this] { return MainTable->State() == dsEdit; };
    // A column changed: always on a new row, otherwise when the value differs from the stored one.
    auto mudou = [f, insercao](const char *nome) {
        // insercao() is tested first, so OldValue() is not consulted on a row that has no stored
        // version. On an edited row, a category changed from 5 to 8 and back to 5 counts as
        // unchanged, because only the stored and the present value are compared.
        TField *campo = f(nome);
        return insercao() || !Iguais(campo->OldValue(), campo->Value());
    };
    // Returns an action instead of moving the focus at once; the rule hands it over together with
    // its message. Editor is tested when the action runs, because the checks can also run with no
    // editor open.
    auto foca = [this](Controle controle) {
        return [this, controle] {
            if (Editor)
                Editor->Foca(controle);
        };
    };
    // Callers convert the result with toInt(), which turns a null parameter into 0. So an empty
    // VALIDAR_DUPLICIDADE_PEDIDO leaves that check off, while an empty FILTRO_CATEGORIA_PEDIDO
    // selects case 0, the representative's link.
    auto par = [this](const char *nome) {
        return Q_Parametros->FieldByName(QString::fromLatin1(nome))->Value();
    };
    // Zero means the permission is not granted; the rules treat any other number as granted.
    auto perm = [this](const char *nome) {
        return Q_VerificaPermissao->FieldByName(QString::fromLatin1(nome))->AsInteger();
    };
    // "R" filters by region and "E" by team. The two exclude each other, so one save runs either
    // the region rules or the team rule in full, not both.
    auto porRegiao = [this] { return vFiltro_digitacao_pedido == QStringLiteral("R"); };

    // The customer's entity address and the customer's own address: CEP, its city, the city's
    // IBGE code.
    auto endereco = [v](const QString &sql, const QString &semCep1, const QString &semCep2,
                        const QString &semCidade) -> TResultadoRegra {
        // With no customer there is no address to judge, so the rule passes and leaves the matter
        // to the other checks. The same holds when the query finds no row.
        const QVariant cliente = v("CODIGO_CLIENTE");
        if (VarIsNull(cliente))
            return Passa();
        auto q = Consulta(sql, {{"CODIGO_CLIENTE", cliente}});
        if (q->IsEmpty())
            return Passa();
        q->Last();
        // Trimmed, so a CEP made of blanks counts as not informed. The tests go from the CEP to
        // the city to the IBGE code, and the first gap found decides the message.
        const QString cep = q->FieldByName(QStringLiteral("CEP"))->AsString().trimmed();
        if (cep.isEmpty())
            return Aviso(semCep1 + Linha + semCep2);
        // Null here covers two cases: the CEP is not in the CEP table, or it is there without a
        // known city. This depends on the LEFT JOINs in both queries; with inner joins the row
        // would vanish, IsEmpty() would be true and the address would pass.
        if (q->FieldByName(QStringLiteral("ID_CIDADE"))->IsNull())
            return Aviso(QStringLiteral("Verifique o cadastro de CEP!") + Linha + semCidade + Linha
                         + QStringLiteral("CEP: ") + cep);
        // The city exists but its IBGE code is null or blank. The message carries the city's key
        // and name so that the user can find the record to complete.
        if (q->FieldByName(QStringLiteral("CODIGO_MUNICIPIO_IBGE"))->AsString().trimmed().isEmpty())
            return Aviso(QStringLiteral("Verifique o cadastro de cidade!") + Linha
                         + QStringLiteral("Código do município no IBGE não informado!") + Linha
                         + QStringLiteral("Cidade: ") + Numero(q->FieldByName(QStringLiteral("ID_CIDADE"))->Value())
                         + QStringLiteral(" - ") + q->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
        return Passa();
    };

    // Card payments pass the customer blocks.
    auto cartao = [f] { return f("TIPO_ESPECIE_COBRANCA")->AsString() == QStringLiteral("CT"); };

    // The lambdas capture by value because the local helpers cease to exist with this return.
    // Entries with [=, this] touch members directly; the others reach the form through the
    // helpers, which carry their own copy of this. Capturing a local by reference would leave it
    // dangling.
    return {
        {QStringLiteral("CategoriaAtiva"), [=]() -> TResultadoRegra {
             // The category is tested on new rows and when it changes. An existing order whose
             // category was deactivated later can therefore still be saved for other reasons. No
             // message is supplied here, just the focus on DBEdit3.
             if ((insercao() || mudou("SEQUENCIAL_CATEGORIA_PEDIDO"))
                 && !CategoriaPedidoAtiva(f("SEQUENCIAL_CATEGORIA_PEDIDO")->AsFloat()))
                 return Silenciosa(foca(Controle::DBEdit3));
             return Passa();
         }},

        // FOB for modalities 1, 2 and 4, CIF otherwise.
        {QStringLiteral("TipoFreteDaModalidade"), [=]() -> TResultadoRegra {
             // The freight type is derived on every run and replaces what the column held.
             // Modality 2 gives "F"; modality 0 or 3, or an empty one, gives "C".
             const int modalidade = f("CODIGO_MODALIDADE_FRETE")->AsInteger();
             const bool fob = !f("CODIGO_MODALIDADE_FRETE")->IsNull()
                 && (modalidade == 1 || modalidade == 2 || modalidade == 4);
             f("TIPO_FRETE")->SetAsString(fob ? QStringLiteral("F") : QStringLiteral("C"));
             return Passa();
         }},

        // Every item needs an ICMS group for the new category and the customer's state region.
        {QStringLiteral("GrupoIcmsDosItensNaCategoria"), [=, this]() -> TResultadoRegra {
             // Compares an edited order's new category with its stored items. New orders, an empty
             // category and an unchanged one pass without running the query.
             if (!edicao() || f("SEQUENCIAL_CATEGORIA_PEDIDO")->IsNull() || !mudou("SEQUENCIAL_CATEGORIA_PEDIDO"))
                 return Passa();
             // Returns every item with a 1/0 flag instead of filtering in SQL. A product with no
             // ICMS group gets 0, since a null group equals nothing in the subquery, and is listed
             // as well. The rows follow the item order, and a product entered on two items appears
             // twice.
             auto q = Consulta(QStringLiteral(
                                   "SELECT P.CODIGO_PRODUTO, P.NOME, P.CODIGO_GRUPO_ICMS,\n"
                                   "       CASE WHEN EXISTS (SELECT 1 FROM MIRVO_VEN.ITEM_GRUPO_ICMS G\n"
                                   "                          WHERE G.CODIGO_GRUPO_ICMS = P.CODIGO_GRUPO_ICMS\n"
                                   "                            AND G.DESTINO = :DESTINO\n"
                                   "                            AND G.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA)\n"
                                   "            THEN 1 ELSE 0 END TEM_GRUPO\n"
                                   "  FROM MIRVO_VEN.ITEM_PEDIDO I\n"
                                   "  JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                                   " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                                   " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"),
                               {{"DESTINO", v("CODIGO_REGIAO_UF")},
                                {"CATEGORIA", v("SEQUENCIAL_CATEGORIA_PEDIDO")},
                                {"SEQUENCIAL_PEDIDO", v("SEQUENCIAL_PEDIDO")}});
             QStringList itens;
             QString grupo;
             for (q->First(); !q->Eof(); q->Next()) {
                 grupo = Numero(q->FieldByName(QStringLiteral("CODIGO_GRUPO_ICMS"))->Value());
                 // Each listed item shows its code and the first 20 characters of its name, which
                 // keeps the lines of a long list short.
                 if (q->FieldByName(QStringLiteral("TEM_GRUPO"))->AsInteger() == 0)
                     itens << Numero(q->FieldByName(QStringLiteral("CODIGO_PRODUTO"))->Value()) + QLatin1Char(' ')
                             + q->FieldByName(QStringLiteral("NOME"))->AsString().left(20);
             }
             if (itens.isEmpty())
                 return Passa();
             return ComTitulo(Aviso(QStringLiteral("Operação cancelada! Os seguintes itens não possuem grupo de icms "
                                                   "informado para a categoria ")
                                    + Numero(v("SEQUENCIAL_CATEGORIA_PEDIDO")) + QStringLiteral(" e destino ")
                                    + Numero(v("CODIGO_REGIAO_UF")) + Linha + QStringLiteral("Grupo ICMS: ") + grupo
                                    + Linha + QStringLiteral("Produtos: ") + Linha + itens.join(Linha)),
                              Caption());
         }},

        {QStringLiteral("EnderecoDaEntidadeDoCliente"), [=]() -> TResultadoRegra {
             // Goes from the customer through its entity to the entity's CEP. The join to ENTIDADE
             // is an inner one, so a customer without an entity yields no row and passes; the
             // joins to CEP and CIDADE are left ones, so that gaps there arrive as nulls and are
             // reported.
             return endereco(QStringLiteral("SELECT E.CEP, C.ID_CIDADE, C.DESCRICAO, C.CODIGO_MUNICIPIO_IBGE\n"
                                            "  FROM MIRVO_FIN.CLIENTE CL\n"
                                            "  JOIN MIRVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = CL.ID_ENTIDADE\n"
                                            "  LEFT JOIN MIRVO_FIN.CEP CP ON CP.CEP = E.CEP\n"
                                            "  LEFT JOIN MIRVO_FIN.CIDADE C ON C.ID_CIDADE = CP.ID_CIDADE\n"
                                            " WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                             QStringLiteral("Verifique o cadastro de entidade!"),
                             QStringLiteral("CEP da entidade do cliente não informado!"),
                             QStringLiteral("Cidade não informada para o CEP da entidade do cliente!"));
         }},
        {QStringLiteral("EnderecoDoCliente"), [=]() -> TResultadoRegra {
             // The same walk, starting from the CEP stored on the customer itself. The two
             // addresses are judged separately, so a customer can pass the entity check and still
             // be refused here, with texts that point to the customer's detail.
             return endereco(QStringLiteral("SELECT CL.CEP, C.ID_CIDADE, C.DESCRICAO, C.CODIGO_MUNICIPIO_IBGE\n"
                                            "  FROM MIRVO_FIN.CLIENTE CL\n"
                                            "  LEFT JOIN MIRVO_FIN.CEP CP ON CP.CEP = CL.CEP\n"
                                            "  LEFT JOIN MIRVO_FIN.CIDADE C ON C.ID_CIDADE = CP.ID_CIDADE\n"
                                            " WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                             QStringLiteral("Verifique o detalhe do cliente no cadastro de entidade!"),
                             QStringLiteral("CEP do cliente não informado!"),
                             QStringLiteral("Cidade não informada para o CEP do cliente!"));
         }},

        // From the customer when the order has none.
        {QStringLiteral("RegiaoDeVendaDoCliente"), [=]() -> TResultadoRegra {
             // Zero counts as no region, just like null. A region already on the order is kept
             // even when it differs from the customer's.
             if (!f("SEQUENCIAL_REGIAO_VENDA")->IsNull() && f("SEQUENCIAL_REGIAO_VENDA")->AsFloat() != 0)
                 return Passa();
             const QVariant regiao = BuscaValorCampo(QStringLiteral("MIRVO_FIN.CLIENTE"),
                                                     QStringLiteral("SEQUENCIAL_REGIAO_VENDA"),
                                                     QStringLiteral("CODIGO_CLIENTE"), v("CODIGO_CLIENTE"));
             if (VarIsNull(regiao))
                 return Informacao(QStringLiteral(" Este cliente não tem uma região de venda cadastrada.") + Linha
                                   + QStringLiteral(" Cadastre uma região para o cliente ou informe uma região ") + Linha
                                   + QStringLiteral(" na tela de seleção de pedidos."));
             // This must stay ahead of the region rules below: user permission, payment kinds,
             // agent and sales sector all read this column. If they ran first, an order that takes
             // its region from the customer would be judged with an empty one.
             f("SEQUENCIAL_REGIAO_VENDA")->SetValue(regiao);
             return Passa();
         }},

        {QStringLiteral("NumeroNotaReservadoComSerie"), [=, this]() -> TResultadoRegra {
             // Applies when the editor shows the reserved number; without an editor or with the
             // field hidden, nothing is checked and no reservation record is requested.
             if (!Editor || !Editor->NumeroReservadoVisivel())
                 return Passa();
             // Number 120 with a blank series is refused. A zero or empty number needs no series
             // and goes on to the call below.
             if (f("NUMERO_RESERVADO_NOTA")->AsFloat() > 0 && f("SERIE_RESERVADO_NOTA")->AsString().trimmed().isEmpty())
                 return Aviso(QStringLiteral("O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está "
                                             "vazio! Por Favor Verifique!"));
             geraRegistroNumeroReservado();
             return Passa();
         }},

        {QStringLiteral("RegiaoPermitidaAoUsuario"), [=]() -> TResultadoRegra {
             if (!porRegiao())
                 return Passa();
             const QVariant regiao = v("SEQUENCIAL_REGIAO_VENDA");
             // With VISUALIZAR_PEDIDOS the region merely has to exist; without it the user must be
             // linked to it in REGIAO_USUARIO. An empty region matches no row in either query, so
             // it is refused.
             const bool permitida = perm("VISUALIZAR_PEDIDOS") != 0
                 ? Existe(QStringLiteral("SELECT 1 FROM MIRVO_FIN.REGIAO_VENDA WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO"),
                          {{"REGIAO", regiao}})
                 : Existe(QStringLiteral("SELECT 1 FROM MIRVO_FIN.REGIAO_USUARIO\n"
                                         " WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO AND USUARIO = :USUARIO"),
                          {{"REGIAO", regiao}, {"USUARIO", c->usuario}});
             if (!permitida)
                 return Erro(QStringLiteral("Região de Venda não permitida para o usuário! "));
             return Passa();
         }},

        // Required when the list filters by team: the user's team, and the representative in it.
        {QStringLiteral("EquipeDeVendaDoUsuario"), [=, this]() -> TResultadoRegra {
             // Under any other filter the team key is emptied, so an order saved that way is tied
             // to no team by key. This happens before the team code is read, which is why a code
             // left in the row does not matter then.
             if (vFiltro_digitacao_pedido != QStringLiteral("E")) {
                 f("ID_EQUIPE_VENDA")->Clear();
                 return Passa();
             }
             const QString &usuario = c->usuario;
             const QString equipe = f("CODIGO_EQUIPE_VENDA")->AsString().trimmed();
             if (equipe.isEmpty())
                 return Informacao(QStringLiteral("Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique."));
             // Matches the team code and the user's link to the team in one query. An empty result
             // can therefore mean an unknown team or a user outside it, and the message names
             // both.
             auto q = Consulta(QStringLiteral("SELECT EV.ID_EQUIPE_VENDA, EV.DESCRICAO\n"
                                              "  FROM MIRVO_VEN.EQUIPE_VENDA EV\n"
                                              "  JOIN MIRVO_VEN.EQUIPE_VENDA_USUARIO EVU ON EVU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA\n"
                                              " WHERE EV.CODIGO_EQUIPE_VENDA = :CODIGO AND EVU.USERNAME = :USUARIO"),
                               {{"CODIGO", equipe}, {"USUARIO", usuario}});
             if (q->IsEmpty())
                 return Informacao(QStringLiteral("O usuário \"") + usuario
                                       + QStringLiteral("\" não possui permissão de cadastro de pedidos") + Linha
                                       + QStringLiteral("na Equipe de Venda informada ou a equipe de venda não existe.")
                                       + Linha + Linha + QStringLiteral("Informe uma Equipe de Venda válida!"),
                                   foca(Controle::dbEquipeVenda));
             // The typed code is turned into the key, which goes into the row and into the
             // membership query below. The description is refreshed from the same record so that
             // the two agree.
             const QVariant idEquipe = q->FieldByName(QStringLiteral("ID_EQUIPE_VENDA"))->Value();
             f("ID_EQUIPE_VENDA")->SetValue(idEquipe);
             f("DESCRICAO_EQUIPE_VENDA")->SetValue(q->FieldByName(QStringLiteral("DESCRICAO"))->Value());
             // Being the user's team is not enough: the representative must be a member of that
             // same team. The lookup uses CODIGO_ENTIDADE_REPRESENTANTE, not the
             // CODIGO_REPRESENTANTE most other rules use.
             if (!Existe(QStringLiteral("SELECT 1 FROM MIRVO_VEN.EQUIPE_VENDA_MEMBRO M\n"
                                        "  JOIN MIRVO_VEN.EQUIPE_VENDA_USUARIO EVU ON EVU.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA\n"
                                        " WHERE M.ID_EQUIPE_VENDA = :EQUIPE AND M.CODIGO_REPRESENTANTE = :REPRESENTANTE\n"
                                        "   AND EVU.USERNAME = :USUARIO"),
                         {{"EQUIPE", idEquipe}, {"REPRESENTANTE", v("CODIGO_ENTIDADE_REPRESENTANTE")}, {"USUARIO", usuario}}))
                 return Aviso(QStringLiteral("Este representante não existe ou não está relacionado") + Linha
                                  + QStringLiteral("com a Equipe de Venda informada !"),
                              [this] {
                                  // Foca reports whether the control took the focus; when DBEdit1
                                  // did not, PageControl1 gets it instead.
                                  if (Editor && !Editor->Foca(Controle::DBEdit1))
                                      Editor->Foca(Controle::PageControl1);
                              });
             return Passa();
         }},

        // Another open order of the customer for the same delivery day: the user decides.
        {QStringLiteral("PedidoDoClienteNoMesmoDia"), [=, this]() -> TResultadoRegra {
             if (par("VALIDAR_DUPLICIDADE_PEDIDO").toInt() != 1)
                 return Passa();
             // Counts orders of the same customer and company in situation E or A that are not yet
             // on a romaneio and have exactly the same delivery date. The order being saved is
             // excluded by its key, otherwise editing it would find itself. An empty delivery date
             // matches nothing, so no question is asked.
             auto q = Consulta(QStringLiteral("SELECT DATA_ENTREGA, coalesce(DATA_EMISSAO, DATA_CRIACAO) DATA_DIGITACAO\n"
                                              "  FROM MIRVO_VEN.PEDIDO\n"
                                              " WHERE SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO AND CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
                                              "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA AND SITUACAO IN ('E', 'A')\n"
                                              "   AND SEQUENCIAL_ROMANEIO IS NULL AND DATA_ENTREGA = :DATA_ENTREGA\n"
                                              " ORDER BY SEQUENCIAL_PEDIDO"),
                               {{"SEQUENCIAL_PEDIDO", v("SEQUENCIAL_PEDIDO")},
                                {"CODIGO_CLIENTE", v("CODIGO_CLIENTE")},
                                {"CODIGO_EMPRESA", Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()},
                                {"DATA_ENTREGA", v("DATA_ENTREGA")}});
             if (q->IsEmpty())
                 return Passa();
             // Several orders may match; the message describes the one with the lowest
             // SEQUENCIAL_PEDIDO. Its entry date is the issue date, or the creation date when
             // there is no issue date.
             return Pergunta(QStringLiteral("Esse cliente já possui pedido para a entrega no dia ")
                             + DataTexto(q->FieldByName(QStringLiteral("DATA_ENTREGA"))->Value())
                             + QStringLiteral(". Este pedido foi digitado em ")
                             + DataTexto(q->FieldByName(QStringLiteral("DATA_DIGITACAO"))->Value())
                             + QStringLiteral("! Deseja continuar?"));
         }},

        {QStringLiteral("ClienteBloqueadoNoCadastro"), [=]() -> TResultadoRegra {
             // The card test comes first, so for payment type "CT" the block is not even looked
             // up. An order without a customer passes too.
             if (!cartao() && !VarIsNull(v("CODIGO_CLIENTE"))
                 && UltimoTipoBloqueio(f("CODIGO_CLIENTE")->AsFloat()) == QStringLiteral("B"))
                 return Erro(QStringLiteral("Não é possível realizar esta operação com um Cliente Bloqueado!"));
             return Passa();
         }},
        {QStringLiteral("ClienteDaRemessaNegativadoNaSefaz"), [=]() -> TResultadoRegra {
             if (cartao())
                 return Passa();
             // The newest history row decides: the latest date first, undated rows last, and the
             // higher id when dates tie. If a "B" row with reason 7 is followed by a newer row of
             // another type, the customer passes. An order without a remittance customer finds no
             // row and passes.
             auto q = Consulta(QStringLiteral("SELECT TIPO, TIPO_MOTIVO FROM MIRVO_FIN.HISTORICO_BLOQUEIO_CLIENTE\n"
                                              " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
                                              " ORDER BY DATA DESC NULLS LAST, ID_HISTORICO_BLOQUEIO DESC LIMIT 1"),
                               {{"CODIGO_CLIENTE", v("CODIGO_CLIENTE_REMESSA")}});
             if (!q->IsEmpty() && q->FieldByName(QStringLiteral("TIPO"))->AsString() == QStringLiteral("B")
                 && q->FieldByName(QStringLiteral("TIPO_MOTIVO"))->AsInteger() == 7)
                 return Erro(QStringLiteral("Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está "
                                            "\"NEGATIVADO - INATIVO NA SEFAZ\"!"));
             return Passa();
         }},

        {QStringLiteral("ClienteDoRepresentante"), [=]() -> TResultadoRegra {
             // Needs a row linking this exact customer and representative. If either code is empty
             // the comparison matches nothing and the save is refused.
             if (!Existe(QStringLiteral("SELECT 1 FROM MIRVO_FIN.CLIENTE_REPRESENTANTE\n"
                                        " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
                         {{"CODIGO_CLIENTE", v("CODIGO_CLIENTE")}, {"CODIGO_REPRESENTANTE", v("CODIGO_REPRESENTANTE")}}))
                 return Erro(QStringLiteral("Esse Cliente não é deste Representante!"));
             return Passa();
         }},

        // The table's key from its number (of the company when tables are per company).
        {QStringLiteral("TabelaDePrecoDoNumero"), [=, this]() -> TResultadoRegra {
             // Say number 10 exists for companies 1 and 2. With the parameter at 1, the table of
             // the selected company is taken. Otherwise the first half of the OR is true for every
             // row, the company is ignored, and the lowest key wins.
             const bool descentralizada = par("TABELA_PRECO_DESCENTRALIZADA").toInt() == 1;
             auto q = Consulta(QStringLiteral("SELECT SEQUENCIAL_TABELA_PRECO FROM MIRVO_VEN.TABELA_PRECO\n"
                                              " WHERE NUMERO_TABELA = :NUMERO_TABELA\n"
                                              "   AND (:DESCENTRALIZADA = 0 OR CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
                                              " ORDER BY SEQUENCIAL_TABELA_PRECO"),
                               {{"NUMERO_TABELA", v("NUMERO_TABELA")},
                                {"DESCENTRALIZADA", descentralizada ? 1 : 0},
                                {"CODIGO_EMPRESA", EmpresaSelecionada()}});
             // The key is derived again on each run. When the number matches no table the column
             // is set to null instead of keeping the earlier key, so the table rules that follow
             // do not judge a table the user has replaced.
             f("SEQUENCIAL_TABELA_PRECO")->SetValue(q->IsEmpty() ? QVariant() : q->Fields(0)->Value());
             return Passa();
         }},
        {QStringLiteral("TabelaDePrecoBloqueada"), [=]() -> TResultadoRegra {
             // The most recent occurrence decides, so an old block that was followed by another
             // situation no longer counts. A table with no occurrences is not blocked.
             auto q = Consulta(QStringLiteral("SELECT SITUACAO FROM MIRVO_VEN.OCORRENCIA_TABELA_PRECO\n"
                                              " WHERE SEQUENCIAL_TABELA_PRECO = :TABELA ORDER BY DATA DESC NULLS LAST LIMIT 1"),
                               {{"TABELA", v("SEQUENCIAL_TABELA_PRECO")}});
             if (!q->IsEmpty() && q->Fields(0)->AsString() == QStringLiteral("B"))
                 return Erro(QStringLiteral("Não é possível realizar esta operação com uma Tabela Bloqueada!"));
             return Passa();
         }},
        {QStringLiteral("TabelaDoRepresentanteOuDoCliente"), [=, this]() -> TResultadoRegra {
             // Checked when the editor lets the user choose the table. One link is enough, through
             // the representative or through the customer, which is why the two selects are joined
             // by UNION ALL and tested for any row.
             if (Editor && Editor->TabelaPrecoHabilitada()
                 && !Existe(QStringLiteral("SELECT 1 FROM MIRVO_VEN.TABELA_PRECO_REPRESENTANTE\n"
                                           " WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND CODIGO_REPRESENTANTE = :REPRESENTANTE\n"
                                           "UNION ALL\n"
                                           "SELECT 1 FROM MIRVO_FIN.CLIENTE_TABELA_PRECO\n"
                                           " WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND CODIGO_CLIENTE = :CLIENTE"),
                            {{"TABELA", v("SEQUENCIAL_TABELA_PRECO")},
                             {"REPRESENTANTE", v("CODIGO_REPRESENTANTE")},
                             {"CLIENTE", v("CODIGO_CLIENTE")}}))
                 return Aviso(QStringLiteral("Essa Tabela de Preço não pertence a este Representante!"));
             return Passa();
         }},

        {QStringLiteral("CondicaoDePagamentoDoCodigo"), [=]() -> TResultadoRegra {
             // Like the table key, this one is derived from the code in the row and replaces what
             // was there. The condition, payment kind and commercial agreement rules below read
             // the key, not the code, so this entry has to run before them.
             f("SEQUENCIAL_CONDICAO_PAGAMENTO")
                 ->SetValue(BuscaValorCampo(QStringLiteral("MIRVO_VEN.CONDICAO_PAGAMENTO"),
                                            QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                                            QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), v("CODIGO_CONDICAO_PAGAMENTO")));
             return Passa();
         }},
        {QStringLiteral("CondicaoPermitidaParaSituacaoDoCliente"), [=]() -> TResultadoRegra {
             // The condition must be linked to the customer's situation. A link without a company
             // holds for all companies; one with a company holds for the order's company alone.
             if (!Existe(QStringLiteral("SELECT 1 FROM MIRVO_FIN.CONDICAO_SITUACAO CS\n"
                                        " WHERE CS.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO\n"
                                        "   AND CS.SEQUENCIAL_SITUACAO_CLIENTE = :SITUACAO\n"
                                        "   AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
                                        "   AND EXISTS (SELECT 1 FROM MIRVO_VEN.PARCELA_CONDICAO PC\n"
                                        "                WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO)"),
                         {{"CONDICAO", v("SEQUENCIAL_CONDICAO_PAGAMENTO")},
                          {"SITUACAO", v("SEQUENCIAL_SITUACAO_CLIENTE")},
                          {"CODIGO_EMPRESA", v("CODIGO_EMPRESA")}}))
                 return Erro(QStringLiteral("Esta Condição de Pagamento não é autorizada para este Cliente!"));
             return Passa();
         }},
        {QStringLiteral("CondicaoComParcelas"), [=]() -> TResultadoRegra {
             if (!Existe(QStringLiteral("SELECT 1 FROM MIRVO_VEN.PARCELA_CONDICAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO"),
                         {{"CONDICAO", v("SEQUENCIAL_CONDICAO_PAGAMENTO")}}))
                 return Erro(QStringLiteral("Esta Condição de Pagamento não possui parcelas cadastradas !"));
             return Passa();
         }},
        // By the table's number: any table of that number that admits the condition.
        {QStringLiteral("CondicaoDaTabelaDePreco"), [=]() -> TResultadoRegra {
             // How a table admits a condition depends on TIPO_PRECO: "CA" lists its conditions in
             // TABELA_PRECO_CONDICAO, "CO" needs at least one item price for the condition, and
             // "UN" takes any condition. A table with another type admits none.
             if (!Existe(QStringLiteral("SELECT 1 FROM MIRVO_VEN.TABELA_PRECO T\n"
                                        " WHERE T.NUMERO_TABELA = :NUMERO_TABELA\n"
                                        "   AND ((T.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM MIRVO_VEN.TABELA_PRECO_CONDICAO TC\n"
                                        "          WHERE TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
                                        "            AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO))\n"
                                        "     OR (T.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM MIRVO_VEN.ITEM_PRECO IP\n"
                                        "          WHERE IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
                                        "            AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO))\n"
                                        "     OR T.TIPO_PRECO = 'UN')"),
                         {{"NUMERO_TABELA", v("NUMERO_TABELA")}, {"CONDICAO", v("SEQUENCIAL_CONDICAO_PAGAMENTO")}}))
                 return Aviso(QStringLiteral("Esta Condição de Pagamento não está cadastrada para a tabela de preço "
                                             "informada !"));
             return Passa();
         }},

        // A kind left empty is asked for, before it is looked up among the allowed ones.
        {QStringLiteral("EspecieDeCobrancaInformada"), [=, this]() -> TResultadoRegra {
             // A non-zero BUSCA_ESPECIE_COBRANCA_VENDA switches off this check and the next one,
             // so in that mode an empty payment kind passes both.
             if (par("BUSCA_ESPECIE_COBRANCA_VENDA").toInt() != 0 || !f("ID_ESPECIE_COBRANCA")->IsNull())
                 return Passa();
             return Informacao(QStringLiteral("É necessário informar a Espécie Cobrança!"), [this] {
                 if (Editor) {
                     // Enabled before it is focused, because a disabled control cannot take the
                     // focus.
                     Editor->Habilita(Controle::DBEdit11, true);
                     Editor->Foca(Controle::DBEdit11);
                 }
             });
         }},
        // The customer's own payment kinds when the agent works with them, else the
        // representative's; either way permitted for the condition.
        {QStringLiteral("EspecieDeCobrancaPermitida"), [=, this]() -> TResultadoRegra {
             if (par("BUSCA_ESPECIE_COBRANCA_VENDA").toInt() != 0)
                 return Passa();
             const QVariant especie = v("ID_ESPECIE_COBRANCA");
             const QVariant condicao = v("SEQUENCIAL_CONDICAO_PAGAMENTO");
             // Appended to either query below, so one row must satisfy both demands: the link to
             // the customer or representative, and the permission for the payment condition.
             // Failing either gives the same message.
             const QString permitida = QStringLiteral(
                 "   AND MIRVO_FIN.PKG_ESPECIE_COBRANCA__ESPECIE_COBRANCA_PERMITIDA(:ESPECIE, :CONDICAO) = 1");
             // Without an editor the customer mode cannot be known, and the representative's list
             // is used.
             if (Editor && Editor->especie_pagamento_cliente != 0) {
                 if (!Existe(QStringLiteral("SELECT 1 FROM MIRVO_FIN.ESPECIE_COBRANCA_CLIENTE\n"
                                            " WHERE CODIGO_CLIENTE = :CLIENTE AND ID_ESPECIE_COBRANCA = :ESPECIE\n")
                                 + permitida,
                             {{"CLIENTE", v("CODIGO_CLIENTE")}, {"ESPECIE", especie}, {"CONDICAO", condicao}}))
                     return Erro(QStringLiteral("Essa Espécie Cobrança não é autorizada para este Cliente ou não "
                                                "permitida para a Condição de Pagamento!"),
                                 [this] {
                                     // Same sequence as for a missing kind: enable the field, then
                                     // focus it, so the user can choose another.
                                     Editor->Habilita(Controle::DBEdit11, true);
                                     Editor->Foca(Controle::DBEdit11);
                                 });
             } else if (!Existe(QStringLiteral("SELECT 1 FROM MIRVO_FIN.ESPECIE_COBRANCA_REPRES\n"
                                               " WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE AND ID_ESPECIE_COBRANCA = :ESPECIE\n")
                                    + permitida,
                                {{"REPRESENTANTE", v("CODIGO_REPRESENTANTE")}, {"ESPECIE", especie}, {"CONDICAO", condicao}})) {
                 return Erro(QStringLiteral("Essa Espécie Cobrança não é desse Representante ou não permitida para a "
                                            "Condição de Pagamento!"));
             }
             return Passa();
         }},

        // The region's payment kinds (0 stands for any).
        {QStringLiteral("EspecieDeCobrancaDaRegiao"), [=, this]() -> TResultadoRegra {
             if (!porRegiao())
                 return Passa();
             // The query is closed before its parameter changes and opened again, so that the rows
             // belong to the region now on the order and not to the one read by an earlier save.
             Q_EspecieCobranca->Close();
             Q_EspecieCobranca->ParamByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->SetValue(v("SEQUENCIAL_REGIAO_VENDA"));
             Q_EspecieCobranca->Open();
             // A region with no payment kinds registered imposes no restriction.
             if (Q_EspecieCobranca->IsEmpty())
                 return Passa();
             bool achou = false;
             for (Q_EspecieCobranca->First(); !Q_EspecieCobranca->Eof(); Q_EspecieCobranca->Next()) {
                 const QVariant k = Q_EspecieCobranca->Fields(0)->Value();
                 // With kind 7 on the order, a region listing 3 and 0 passes because of the 0,
                 // while one listing 3 and 5 is refused.
                 if (Iguais(k, 0) || Iguais(k, v("ID_ESPECIE_COBRANCA")))
                     achou = true;
             }
             if (!achou)
                 return Erro(QStringLiteral("Espécie de Cobrança não permitida para esta Região de Venda! "));
             return Passa();
         }},
        {QStringLiteral("AgenteERegiaoDoUsuario"), [=]() -> TResultadoRegra {
             if (!porRegiao())
                 return Passa();
             // Both links are looked up before the permissions are weighed, because each branch
             // below combines them differently.
             const QVariant regiao = v("SEQUENCIAL_REGIAO_VENDA");
             // The region's agents are kept by representative code, not by entity code.
             const bool agenteDaRegiao =
                 Existe(QStringLiteral("SELECT 1 FROM MIRVO_FIN.REGIAO_REPRESENTANTE\n"
                                       " WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE AND SEQUENCIAL_REGIAO_VENDA = :REGIAO"),
                        {{"REPRESENTANTE", v("CODIGO_REPRESENTANTE")}, {"REGIAO", regiao}});
             const bool regiaoDoUsuario =
                 Existe(QStringLiteral("SELECT 1 FROM MIRVO_FIN.REGIAO_USUARIO\n"
                                       " WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO AND USUARIO = :USUARIO"),
                        {{"REGIAO", regiao}, {"USUARIO", c->usuario.trimmed()}});
             // With VISUALIZAR_PEDIDOS and VISUALIZAR_REGIOES, the agent's link to the region is
             // enough. With the first but not the second, the user must be linked to the region
             // too. Without VISUALIZAR_PEDIDOS both links are needed, and a single message covers
             // either one missing.
             if (perm("VISUALIZAR_PEDIDOS") != 0) {
                 if (!agenteDaRegiao)
                     return Informacao(QStringLiteral("Este agente não é permitido para a região do cliente!"));
                 if (perm("VISUALIZAR_REGIOES") == 0 && !regiaoDoUsuario)
                     return Informacao(QStringLiteral("Região de Venda não permitida para o usuário!") + Linha
                                       + QStringLiteral("Usuário sem permissão de visualizar todas as regiões de venda"));
             } else if (!agenteDaRegiao || !regiaoDoUsuario) {
                 return Informacao(QStringLiteral("Este não é um agente válido ou ") + Linha
                                   + QStringLiteral("Região de Venda não permitida para o usuário! "));
             }
             return Passa();
         }},

        // Allowed for the representative and/or the customer (by the company's filter rule) and
        // for the company; learns whether the category returns processed goods.
        {QStringLiteral("CategoriaDoAgenteOuDoCliente"), [=]() -> TResultadoRegra {
             // The parameter picks the link to demand: 0 the representative, 1 the customer, 2 or
             // 3 either of them. The text is chosen along with it, because an empty result later
             // no longer tells which condition failed.
             const int regra = par("FILTRO_CATEGORIA_PEDIDO").toInt();
             const QString rep = QStringLiteral(
                 "EXISTS (SELECT 1 FROM MIRVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE R\n"
                 "         WHERE R.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                 "           AND R.CODIGO_REPRESENTANTE = :REPRESENTANTE)");
             const QString cli = QStringLiteral(
                 "EXISTS (SELECT 1 FROM MIRVO_VEN.CATEGORIA_PEDIDO_CLIENTE L\n"
                 "         WHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                 "           AND L.CODIGO_CLIENTE = :CLIENTE)");
             // Stays empty for the other values, so appending it then adds no condition to the
             // query.
             QString vinculo;
             QString mensagem;
             switch (regra) {
             case 0:
                 vinculo = QStringLiteral(" AND ") + rep;
                 mensagem = QStringLiteral("Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!");
                 break;
             case 1:
                 vinculo = QStringLiteral(" AND ") + cli;
                 mensagem = QStringLiteral("Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!");
                 break;
             case 2:
             case 3:
                 // The parentheses are needed because this text is appended to a chain of ANDs.
                 // Without them the OR would split the whole WHERE clause, and a category linked
                 // to the customer could match whatever category the order has.
                 vinculo = QStringLiteral(" AND (") + rep + QStringLiteral(" OR ") + cli + QStringLiteral(")");
                 mensagem = QStringLiteral(
                     "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!");
                 break;
             default:
                 // No link rule for other values: only the company's permission is checked.
                 mensagem = QStringLiteral("Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a "
                                           "empresa do  Pedido!");
                 break;
             }
             // PERMISSAO_EMPRESA null or 0 opens the category to every company; 1 requires a row
             // for the order's company; any other value yields no row and so a refusal. All four
             // parameters are passed in each case, although vinculo may mention only one of the
             // last two or none.
             auto q = Consulta(QStringLiteral("SELECT coalesce(C.RETORNO_BENEF_TERCEIRO, 0) RETORNO_BENEF_TERCEIRO\n"
                                              "  FROM MIRVO_VEN.CATEGORIA_PEDIDO C\n"
                                              " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA\n"
                                              "   AND (coalesce(C.PERMISSAO_EMPRESA, 0) = 0\n"
                                              "        OR (C.PERMISSAO_EMPRESA = 1 AND EXISTS (\n"
                                              "            SELECT 1 FROM MIRVO_VEN.CATEGORIA_PEDIDO_EMPRESA E\n"
                                              "             WHERE E.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                                              "               AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA)))")
                                   + vinculo,
                               {{"CATEGORIA", v("SEQUENCIAL_CATEGORIA_PEDIDO")},
                                {"CODIGO_EMPRESA", v("CODIGO_EMPRESA")},
                                {"REPRESENTANTE", v("CODIGO_REPRESENTANTE")},
                                {"CLIENTE", v("CODIGO_CLIENTE")}});
             if (q->IsEmpty())
                 return Informacao(mensagem);
             // Reading the flag from the same row saves a second query. Exactly 1 sets it, and the
             // warehouse rule below depends on this entry having run first.
             c->retornoBeneficiamento = q->Fields(0)->AsInteger() == 1;
             return Passa();
         }},

        // The customer's entity is a customer of the agent.
        {QStringLiteral("EntidadeDoClienteDoAgente"), [=]() -> TResultadoRegra {
             if (!Existe(QStringLiteral("SELECT 1 FROM MIRVO_FIN.CLIENTE_REPRESENTANTE\n"
                                        " WHERE CODIGO_CLIENTE = :CLIENTE AND CODIGO_REPRESENTANTE = :REPRESENTANTE"),
                         {{"CLIENTE", v("CODIGO_ENTIDADE_CLIENTE")}, {"REPRESENTANTE", v("CODIGO_REPRESENTANTE")}}))
                 return Informacao(QStringLiteral("Este Cliente não pertence ao Agente informado! "));
             return Passa();
         }},
        // A processing-return category needs the third party's warehouse.
        {QStringLiteral("AlmoxarifadoDoTerceiro"), [=]() -> TResultadoRegra {
             // The flag is tested first, so ordinary categories pass without the warehouse being
             // looked up.
             if (c->retornoBeneficiamento
                 && !Existe(QStringLiteral("SELECT 1 FROM MIRVO_MAT.V_ALMOXARIFADO WHERE ID_ENTIDADE_RELACIONADA = :ENTIDADE"),
                            {{"ENTIDADE", v("CODIGO_ENTIDADE_CLIENTE")}}))
                 return Erro(QStringLiteral("Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o "
                                            "terceiro ")
                             + Numero(v("CODIGO_ENTIDADE_CLIENTE")) + QStringLiteral(" - ")
                             + f("RAZAO_SOCIAL_CLIENTE")->AsString());
             return Passa();
         }},

        // While shipping, a new category must generate entry consistency like the old one.
        {QStringLiteral("CategoriaDePedidoEmExpedicao"), [=]() -> TResultadoRegra {
             // Compares display texts, accents included. If the wording of SITUACAO_PED changes
             // where it is produced, these two literals have to change with it or the rule stops
             // applying.
             const QString situacaoPed = f("SITUACAO_PED")->AsString();
             if (!edicao() || (situacaoPed != QStringLiteral("Expedido") && situacaoPed != QStringLiteral("Em Expedição"))
                 || !mudou("SEQUENCIAL_CATEGORIA_PEDIDO"))
                 return Passa();
             // The row already holds the new category, so the old one has to come from OldValue().
             // If the old category has the flag at 1 and the new one at 0, the change is refused;
             // when both have the same value it passes, whatever else differs between them.
             const QVariant antiga = f("SEQUENCIAL_CATEGORIA_PEDIDO")->OldValue();
             const QVariant nova = v("SEQUENCIAL_CATEGORIA_PEDIDO");
             auto consistencia = [](const QVariant &categoria) {
                 return BuscaValorCampo(QStringLiteral("MIRVO_VEN.CATEGORIA_PEDIDO"),
                                        QStringLiteral("GERA_CONSISTENCIA_ENTRADA"),
                                        QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), categoria);
             };
             if (Iguais(consistencia(antiga), consistencia(nova)))
                 return Passa();
             return Informacao(QStringLiteral("Não é permitido alterar a Categoria Pedido ") + Numero(antiga)
                               + QStringLiteral(" para categoria ") + Numero(nova)
                               + QStringLiteral(", pois divergem no parâmetro Gera Consistência Entrada.") + Linha
                               + QStringLiteral("Informe uma categoria com o parâmetro Gera Consistência Entrada, "
                                                "parametrizado conforme a categoria anterior, ou caso ")
                               + Linha
                               + QStringLiteral("seja necessário gere um novo pedido com a categoria desejada, e "
                                                "transfira as caixas expedidas pelo programa de ")
                               + QStringLiteral("\"Exportação Produtos Expedidos\"."));
         }},

        {QStringLiteral("LimiteDeCreditoDoCliente"), [=, this]() -> TResultadoRegra {
             if (!Editor)
                 return Passa();
             // A new order is checked once it has a value. An existing one is checked when its
             // total, customer or category changed, so an order already over the limit can still
             // be saved after other edits.
             const bool verificaCredito = insercao() ? f("VALOR_TOTAL")->AsFloat() != 0
                                                     : (mudou("VALOR_TOTAL") || mudou("CODIGO_CLIENTE")
                                                        || mudou("SEQUENCIAL_CATEGORIA_PEDIDO"));
             if (verificaCredito && Editor->UltrapassouLimiteCredito(0, false))
                 return ComTitulo(Aviso(QStringLiteral("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !")),
                                  QStringLiteral(".:: Advertência ::."));
             return Passa();
         }},
        {QStringLiteral("LimitePorPedidoDoCliente"), [=, this]() -> TResultadoRegra {
             // Unlike the credit limit above, this is checked on every save with an editor open,
             // whether or not the total changed.
             if (Editor && Editor->UltrapassouLimitePedido(0))
                 return ComTitulo(Aviso(QStringLiteral("Valor do Pedido Ultrapassou o limite por pedido do Cliente !")),
                                  QStringLiteral(".:: Advertência ::."));
             return Passa();
         }},
        // The maxima the discounts tab found (0: no maximum).
        {QStringLiteral("DescontosDentroDosMaximos"), [=, this]() -> TResultadoRegra {
             if (!Editor)
                 return Passa();
             // The comparison is strict: with a maximum of 5, a discount of 5 passes and 5.01 is
             // refused. The three discounts are tested in turn, so when several exceed their
             // limits the promotional one is reported first.
             if (Editor->promocional_ate != 0 && f("DESCONTO_PROMOCIONAL")->AsFloat() > Editor->promocional_ate)
                 return Erro(QStringLiteral("O desconto promocional informado é maior que o desconto promocional "
                                            "máximo permitido."));
             if (Editor->especial_ate != 0 && f("DESCONTO_ESPECIAL")->AsFloat() > Editor->especial_ate)
                 return Erro(QStringLiteral("O desconto especial informado é maior que o desconto especial máximo "
                                            "permitido."));
             if (Editor->financeiro_ate != 0 && f("DESCONTO_DUPLICATA")->AsFloat() > Editor->financeiro_ate)
                 return Erro(QStringLiteral("O desconto financeiro informado é maior que o desconto financeiro máximo "
                                            "permitido."));
             return Passa();
         }},
        {QStringLiteral("LocalDeEntrega"), [=, this]() -> TResultadoRegra {
             // The editor holds the chosen delivery place, so it is copied into the row here.
             // Without an editor the column keeps its value.
             if (Editor)
                 f("SEQUENCIAL_LOCAL_ENTREGA")->SetValue(Editor->LocalEntrega());
             return Passa();
         }},

        // One of the customer's sections when the customer has any; none otherwise.
        {QStringLiteral("SecaoComercialDoCliente"), [=]() -> TResultadoRegra {
             const QVariant cliente = v("CODIGO_CLIENTE");
             const bool temSecoes = Existe(QStringLiteral("SELECT 1 FROM MIRVO_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"),
                                           {{"CLIENTE", cliente}});
             // When the customer has sections but the order names none, control goes to the else
             // branch, where clearing changes nothing, and the save passes. A section is thus
             // checked when given, not demanded.
             if (temSecoes && !f("ID_SECAO_COMERCIAL")->IsNull()) {
                 if (!Existe(QStringLiteral("SELECT 1 FROM MIRVO_VEN.SECAO_COMERCIAL_CLIENTE\n"
                                            " WHERE CODIGO_CLIENTE = :CLIENTE AND ID_SECAO_COMERCIAL = :SECAO"),
                             {{"CLIENTE", cliente}, {"SECAO", v("ID_SECAO_COMERCIAL")}}))
                     return Erro(QStringLiteral("Seção inválida para o cliente informado !"));
             } else {
                 // Drops a section left over from a previous customer. This has to happen before
                 // AcordoComercial, which compares this column with its stored value and uses it
                 // as a search key.
                 f("ID_SECAO_COMERCIAL")->Clear();
             }
             return Passa();
         }},

        // A category that checks SUFRAMA customers needs the registration still valid.
        {QStringLiteral("SuframaDoClienteValido"), [=, this]() -> TResultadoRegra {
             // A null parameter becomes 0 through toInt(), so a category without the setting does
             // not check SUFRAMA.
             if (BuscaValorCampo(QStringLiteral("MIRVO_VEN.CATEGORIA_PEDIDO"), QStringLiteral("VALIDA_SUFRAMA"),
                                 QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), v("SEQUENCIAL_CATEGORIA_PEDIDO"))
                     .toInt()
                 != 1)
                 return Passa();
             // The limit is today at midnight by the server's date, and the comparison is strict.
             // A registration valid until 10 March (stored at midnight) passes all day on 10 March
             // and is refused from the 11th. Comparing with the present time would already refuse
             // it during its last day. A customer without a validity date finds no row and passes.
             auto q = Consulta(QStringLiteral("SELECT DATA_VALIDADE_SUFRAMA FROM MIRVO_FIN.CLIENTE\n"
                                              " WHERE CODIGO_CLIENTE = :CLIENTE AND trim(SUFRAMA) IS NOT NULL\n"
                                              "   AND DATA_VALIDADE_SUFRAMA < :HOJE"),
                               {{"CLIENTE", v("CODIGO_CLIENTE")},
                                {"HOJE", QDateTime(DataHoraServidor().date(), QTime(0, 0))}});
             if (q->IsEmpty())
                 return Passa();
             // The category exit runs again when the user leaves the category.
             return Erro(QStringLiteral("A data de validade SUFRAMA deste cliente venceu dia ")
                             + DataTexto(q->Fields(0)->Value()) + QStringLiteral("!") + Linha
                             + QStringLiteral("Atualize o cadastro do Cliente ou escolha outra Categoria de Pedido "
                                              "que não valide clientes suframa."),
                         [this] {
                             if (Editor)
                                 Editor->Categoria_OK = false;
                         });
         }},

        // A grouped (platform) order with a live invoice keeps its header. A grouping's invoices
        // are those of the order it made, as the line checks read them.
        {QStringLiteral("PedidoPlataformaJaAgrupado"), [=, this]() -> TResultadoRegra {
             // Saves made while the editor is changing an item are exempt. The row and
             // configuration tests come before the query, so it runs for platform orders alone. In
             // the SQL, coalesce makes an invoice with a null situation count as live; a bare
             // comparison with 'C' would yield null and leave it out.
             if (edicao() && !(Editor && Editor->modifica_item) && f("PEDIDO_PLATAFORMA")->AsInteger() == 1
                 && ValorConfiguracao(QStringLiteral("utiliza_pedido_plataforma")).toString() == QStringLiteral("1")
                 && Existe(QStringLiteral("SELECT 1 FROM MIRVO_VEN.DISTRIBUICAO_PEDIDO D\n"
                                          "  JOIN MIRVO_VEN.ITEM_DISTRIBUICAO_PEDIDO I ON I.ID_DISTRIBUICAO_PEDIDO = D.ID_DISTRIBUICAO_PEDIDO\n"
                                          "  JOIN MIRVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO\n"
                                          " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND coalesce(N.SITUACAO, ' ') <> 'C'"),
                           {{"PEDIDO", v("SEQUENCIAL_PEDIDO")}}))
                 return Erro(QStringLiteral("Alteração não permitida! O Pedido já foi agrupado pelo programa de "
                                            "Agrupamento de Pedidos!"));
             return Passa();
         }},

        {QStringLiteral("SituacaoComNotaTransmitida"), [=]() -> TResultadoRegra {
             if (!edicao() || !mudou("SITUACAO"))
                 return Passa();
             // The situation is read from the table because the row being saved already carries
             // the new one. OldValue() of the key finds the order as it is stored.
             auto q = Consulta(QStringLiteral("SELECT P.SITUACAO, NF.SITUACAO SITUACAO_NFE\n"
                                              "  FROM MIRVO_VEN.PEDIDO P\n"
                                              "  LEFT JOIN MIRVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
                                              "  LEFT JOIN MIRVO_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA\n"
                                              " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO\n"
                                              " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA"),
                               {{"PEDIDO", f("SEQUENCIAL_PEDIDO")->OldValue()}});
             if (!q->IsEmpty() && q->Fields(0)->AsString() == QStringLiteral("F")
                 && q->Fields(1)->AsString() != QStringLiteral("D"))
                 return Erro(QStringLiteral("Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal "
                                            "transmitida!"));
             return Passa();
         }},

        // An indirect export with items needs a real port of origin.
        {QStringLiteral("PortoDeOrigemDaExportacao"), [=, this]() -> TResultadoRegra {
             // The editor's state and the row are tested first, so the category and the port are
             // looked up only for orders with visible export data and items.
             if (Editor && Editor->ExportacaoVisivel() && Editor->ItensPedido() && !Editor->ItensPedido()->IsEmpty()
                 && !f("SEQUENCIAL_PORTO")->IsNull()
                 && BuscaValorCampo(QStringLiteral("MIRVO_VEN.CATEGORIA_PEDIDO"),
                                    QStringLiteral("VENDA_EXPORTACAO_INDIRETA"),
                                    QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), v("SEQUENCIAL_CATEGORIA_PEDIDO"))
                            .toDouble()
                        > 0
                 && !Existe(QStringLiteral("SELECT 1 FROM MIRVO_VEN.PORTO WHERE SEQUENCIAL_PORTO = :PORTO"),
                            {{"PORTO", v("SEQUENCIAL_PORTO")}}))
                 return Aviso(QStringLiteral("ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser "
                                             "preenchido com um valor válido! Por favor verifique."),
                              [this] {
                                  // The page is switched before the focus moves, so the user lands
                                  // on the field the message speaks of.
                                  Editor->MostraPagina(5);
                                  Editor->Foca(Controle::DBEdit14);
                              });
             return Passa();
         }},

        // The customer's tax registry: recorded and shown, never refuses the save.
        {QStringLiteral("SituacaoSefazDoCliente"), [=, this]() -> TResultadoRegra {
             // The consultation is repeated when the customer or the category changes; otherwise
             // the letter stored earlier stays. It also needs an editor with the consultation
             // switched on.
             if (!(insercao() || mudou("CODIGO_CLIENTE") || mudou("SEQUENCIAL_CATEGORIA_PEDIDO")) || !Editor
                 || !Editor->ativaConsultaSEFAZ())
                 return Passa();
             // This is more than a lookup: it can record an occurrence and a block for the
             // customer. Keeping it after most of the checks means that a save refused by one of
             // them does not trigger a consultation.
             const QString letra = ConsultaSituacaoSefazCliente(f("CODIGO_CLIENTE")->AsFloat(),
                                                                EmpresaSelecionada().toDouble());
             f("SITUACAO_SINTEGRA")->SetAsString(letra);
             // The default text serves "N" and any letter not listed below.
             QString texto = QStringLiteral("Não foi possível consultar...");
             if (letra == QStringLiteral("F"))
                 texto = QStringLiteral("HABILITADO PELO USUÁRIO");
             else if (letra == QStringLiteral("H"))
                 texto = QStringLiteral("HABILITADO");
             else if (letra == QStringLiteral("B"))
                 texto = QStringLiteral("NÃO HABILITADO - VENDA BLOQUEADA!");
             Editor->MostraSituacaoSefaz(texto);
             // The release button is of use when no answer was obtained, so "N" enables it and
             // every other letter disables it, including "B".
             Editor->Habilita(Controle::btnHabilitaPedido, letra == QStringLiteral("N"));
             return Passa();
         }},
        {QStringLiteral("SituacaoSefazDoClienteDaRemessa"), [=, this]() -> TResultadoRegra {
             // The method tests for the editor and the consultation setting itself, so it is
             // called even without an editor; it then clears the column.
             if (insercao() || mudou("CODIGO_CLIENTE_REMESSA") || mudou("SEQUENCIAL_CATEGORIA_PEDIDO"))
                 ConsultaClienteNotaRemessaSituacaoSEFAZ();
             return Passa();
         }},

        // The commercial agreement's discount condition, read again when a key of it changed.
        {QStringLiteral("AcordoComercial"), [=, this]() -> TResultadoRegra {
             // When none of the agreement's keys changed, the two discount columns keep what an
             // earlier save stored, even if the agreement has been altered since.
             if (!(insercao() || mudou("CODIGO_EMPRESA") || mudou("CODIGO_CLIENTE") || mudou("CODIGO_REPRESENTANTE")
                   || mudou("ID_ESPECIE_COBRANCA") || mudou("SEQUENCIAL_CONDICAO_PAGAMENTO")
                   || mudou("ID_SECAO_COMERCIAL")))
                 return Passa();
             // Closed first, so that the parameters set below take effect when the query opens
             // again.
             Q_AcordoComercial->Close();
             Q_AcordoComercial->ParamByName(QStringLiteral("codigo_empresa"))->SetValue(v("CODIGO_EMPRESA"));
             Q_AcordoComercial->ParamByName(QStringLiteral("codigo_cliente"))->SetValue(v("CODIGO_CLIENTE"));
             Q_AcordoComercial->ParamByName(QStringLiteral("codigo_representante"))->SetValue(v("CODIGO_REPRESENTANTE"));
             Q_AcordoComercial->ParamByName(QStringLiteral("seq_especie_cobranca"))->SetValue(v("ID_ESPECIE_COBRANCA"));
             Q_AcordoComercial->ParamByName(QStringLiteral("seq_condicao_pagamento"))
                 ->SetValue(v("SEQUENCIAL_CONDICAO_PAGAMENTO"));
             // An order without a section searches with 0 instead of null, since an SQL comparison
             // with null would match nothing.
             Q_AcordoComercial->ParamByName(QStringLiteral("id_secao_comercial"))
                 ->SetValue(f("ID_SECAO_COMERCIAL")->IsNull() ? QVariant(0) : v("ID_SECAO_COMERCIAL"));
             Q_AcordoComercial->Open();
             // With no agreement for the new keys both columns are emptied; otherwise the discount
             // of the previous customer or condition would remain on the order.
             if (Q_AcordoComercial->IsEmpty()) {
                 f("CONDICAO_DESCONTO_VALOR")->Clear();
                 f("CONDICAO_DESCONTO_ACRESCER")->Clear();
             } else {
                 // If several rows come back, the first one supplies both values, so the amount
                 // and its ACRESCER flag belong to the same agreement.
                 Q_AcordoComercial->First();
                 f("CONDICAO_DESCONTO_VALOR")->SetValue(Q_AcordoComercial->FieldByName(QStringLiteral("VALOR"))->Value());
                 f("CONDICAO_DESCONTO_ACRESCER")
                     ->SetValue(Q_AcordoComercial->FieldByName(QStringLiteral("ACRESCER"))->Value());
             }
             return Passa();
         }},

        {QStringLiteral("NotaDeDevolucaoDaCategoria"), [=, this]() -> TResultadoRegra {
             // The visible field serves as the sign that the category demands a return invoice.
             // Without an editor the demand is not checked.
             if (Editor && Editor->NotaDevolucaoVisivel() && f("NOTA_DEVOLUCAO")->IsNull())
                 return Erro(QStringLiteral("Atenção! Categoria utilizada exige que a nota de devolução seja informada! "
                                            "Por Favor verifique!"),
                             foca(Controle::DBNotaDevolucao));
             return Passa();
         }},

        {QStringLiteral("SetorDeVendaDaRegiao"), [=]() -> TResultadoRegra {
             // The sector follows the region on every run and replaces what was there. An order
             // with an empty or zero region keeps its sector.
             if (f("SEQUENCIAL_REGIAO_VENDA")->AsFloat() != 0)
                 f("SEQUENCIAL_SETOR_VENDA")->SetValue(BuscaValorCampo(QStringLiteral("MIRVO_FIN.REGIAO_VENDA"),
                                                                       QStringLiteral("SEQUENCIAL_SETOR_VENDA"),
                                                                       QStringLiteral("SEQUENCIAL_REGIAO_VENDA"),
                                                                       v("SEQUENCIAL_REGIAO_VENDA")));
             return Passa();
         }},

        // Store distribution switched off: its rows go at once (within the save's transaction).
        {QStringLiteral("DistribuicaoRedeDesligada"), [=]() -> TResultadoRegra {
             // A new order has no stored value, so it counts as 0 and nothing is deleted. A change
             // from 1 to 0 removes the rows; 0 to 0 and 1 to 1 leave them alone.
             const int antes = insercao() ? 0 : f("DISTRIBUICAO_REDE")->OldValue().toInt();
             // The distribution rows are kept by item, not by order, so the subquery gathers the
             // order's items to reach them.
             if (f("DISTRIBUICAO_REDE")->AsInteger() == 0 && antes == 1)
                 Consulta(QStringLiteral("DELETE FROM MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE\n"
                                         " WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT SEQUENCIAL_ITEM_PEDIDO FROM MIRVO_VEN.ITEM_PEDIDO\n"
                                         "                                   WHERE SEQUENCIAL_PEDIDO = :PEDIDO)"),
                          {{"PEDIDO", v("SEQUENCIAL_PEDIDO")}}, true);
             return Passa();
         }},

        // The export layouts 3 and 5 send the delivery date.
        {QStringLiteral("DataDeEntregaDoLayoutDeExportacao"), [=, this]() -> TResultadoRegra {
             const int layout = par("LAYOUT_EXPORTACAO_DADOS").toInt();
             // Both layouts fail the same way when the date is empty; with any other layout, or an
             // empty parameter read as 0, an order may be saved without a delivery date.
             if ((layout == 3 || layout == 5) && f("DATA_ENTREGA")->IsNull())
                 return Informacao(QStringLiteral("É necessário informar a data de entrega!"), [this] {
                     if (Editor) {
                         // The date is marked as filled in before the control gets the focus, so
                         // that the user can type it straight away.
                         Editor->MarcaDataEntrega();
                         Editor->Foca(Controle::AdrockDBDateTimeEdit1);
                     }
                 });
             return Passa();
         }},

        {QStringLiteral("ClienteAtivo"), [=]() -> TResultadoRegra {
             // An empty or zero code passes here; this rule judges the state of a customer, not
             // its presence.
             if (f("CODIGO_CLIENTE")->AsFloat() <= 0)
                 return Passa();
             const QVariant entidade = BuscaValorCampo(QStringLiteral("MIRVO_FIN.CLIENTE"), QStringLiteral("ID_ENTIDADE"),
                                                       QStringLiteral("CODIGO_CLIENTE"), v("CODIGO_CLIENTE"));
             // Whether a customer is active is kept on its entity, hence the step from customer to
             // ID_ENTIDADE. Any answer other than 1 refuses the save.
             if (EntidadeAtiva(entidade.toDouble()) != 1)
                 return Erro(QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o "
                                            "Cadastro de Entidades! "));
             return Passa();
         }},
        {QStringLiteral("RepresentanteAtivo"), [=]() -> TResultadoRegra {
             // Same steps as for the customer, with the entity taken from REPRESENTANTE.
             if (f("CODIGO_REPRESENTANTE")->AsFloat() <= 0)
                 return Passa();
             const QVariant entidade = BuscaValorCampo(QStringLiteral("MIRVO_FIN.REPRESENTANTE"),
                                                       QStringLiteral("ID_ENTIDADE"),
                                                       QStringLiteral("CODIGO_REPRESENTANTE"), v("CODIGO_REPRESENTANTE"));
             if (EntidadeAtiva(entidade.toDouble()) != 1)
                 return Erro(QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o "
                                            "Cadastro de Entidades! "));
             return Passa();
         }},

        {QStringLiteral("FreteCobradoSoComModalidadeZeroOuTres"), [=]() -> TResultadoRegra {
             // The null test keeps an undefined modality out of the rule, separate from a typed 0.
             // Modality 1 with COBRAR_FRETE_VENDA at 1 is refused; modality 0 or 3 with the same
             // setting passes, and so does any modality when freight is not charged.
             const int modalidade = f("CODIGO_MODALIDADE_FRETE")->AsInteger();
             if (!f("CODIGO_MODALIDADE_FRETE")->IsNull() && modalidade != 0 && modalidade != 3
                 && f("COBRAR_FRETE_VENDA")->AsInteger() == 1)
                 return Erro(QStringLiteral("Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO "
                                            "ou TRÊS! "));
             return Passa();
         }},
    };
}

// Settles the remittance customer's tax situation in two places: the letter in
// SITUACAO_SEFAZ_REMESSA and the panel in the editor. It writes to the current row of MainTable,
// so the table must accept changes when it is called, as it does during the save checks.
void TF_DigitacaoPedido::ConsultaClienteNotaRemessaSituacaoSEFAZ()
{
    TField *remessa = MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE_REMESSA"));
    TField *categoria = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
    TField *situacao = MainTable->FieldByName(QStringLiteral("SITUACAO_SEFAZ_REMESSA"));
    // Both a remittance customer and a category are needed. Clearing the column and hiding the
    // panel removes what a previously chosen customer left behind.
    if (remessa->AsFloat() <= 0 || categoria->AsFloat() <= 0) {
        situacao->Clear();
        if (Editor)
            Editor->MostraPainelSefazRemessa(false);
        return;
    }
    const int geraRemessa = BuscaValorCampo(QStringLiteral("MIRVO_VEN.CATEGORIA_PEDIDO"), QStringLiteral("GERAR_NOTA_REMESSA"),
                                            QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), categoria->Value())
                                .toInt();
    // The registry is consulted when the category issues a remittance invoice and the editor has
    // the consultation switched on. In every other case the column is emptied, so no letter from
    // an earlier category survives.
    if (geraRemessa == 1 && Editor && Editor->ativaConsultaSEFAZ())
        situacao->SetAsString(ConsultaSituacaoSefazCliente(remessa->AsFloat(), EmpresaSelecionada().toDouble()));
    else
        situacao->Clear();
    // Runs after the consultation and does not depend on the letter just stored: the panel follows
    // the customer's history, so a row with reason 7 shows it even when the column was left empty.
    if (Editor)
        Editor->MostraPainelSefazRemessa(
            Existe(QStringLiteral("SELECT 1 FROM MIRVO_FIN.HISTORICO_BLOQUEIO_CLIENTE\n"
                                  " WHERE CODIGO_CLIENTE = :CLIENTE AND TIPO_MOTIVO = 7"),
                   {{"CLIENTE", remessa->Value()}}));
}

// The customer's tax-registry letter: "H" enabled, "B" blocked (not active), "N" not
// consulted. A natural person is not looked up. A lookup that obtained no answer at all counts
// as not consulted: the order then stays incomplete until someone releases it.
QString TF_DigitacaoPedido::ConsultaSituacaoSefazCliente(double codigoCliente, double empresa)
{
    // The try covers the recording as well as the lookup. If saving the occurrence or the block
    // throws, the result is "N" even though the registry had answered.
    try {
        auto q = Consulta(QStringLiteral("SELECT CGC, UF, TIPO_PESSOA FROM MIRVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"),
                          {{"CLIENTE", codigoCliente}});
        const QString cgc = q->FieldByName(QStringLiteral("CGC"))->AsString();
        // An unknown customer, and any whose TIPO_PESSOA is not "J", count as enabled without a
        // consultation, so no occurrence is recorded for them.
        if (q->IsEmpty() || q->FieldByName(QStringLiteral("TIPO_PESSOA"))->AsString() != QStringLiteral("J"))
            return QStringLiteral("H");
        if (!F_SEFAZ)
            return QStringLiteral("N");
        const int resultado = F_SEFAZ->ConsultaCNPJ(empresa, cgc, q->FieldByName(QStringLiteral("UF"))->AsString());
        // Has to be asked after ConsultaCNPJ and before its result is used. Without this test a
        // consultation that got no answer would fall through to the last return and be taken for
        // an enabled customer.
        if (!F_SEFAZ->RespostaObtida())
            return QStringLiteral("N");
        // An answer is recorded whether it is favourable or not, together with the XML that came
        // back, so the customer's history shows what the order's letter was based on.
        TOcorrenciaCliente ocorrencia;
        ocorrencia.CodigoCliente = codigoCliente;
        ocorrencia.TipoConsulta = QStringLiteral("Z");
        ocorrencia.Historico = QStringLiteral("Consulta Automática Sefaz");
        ocorrencia.Arquivo = F_SEFAZ->XMLCadastro.XML;
        // The file name is built from the CNPJ and the current date, not from the order.
        ocorrencia.NomeArquivo = registry::OccurrenceFileName(cgc, Now().date());
        GravaOcorrenciaCliente(ocorrencia, MarcadorPedido);
        // A result of 1 means not active: the customer is blocked in the register as well as on
        // this order. Any other result, once an answer exists, leads to "H".
        if (resultado == 1) {
            GravaBloqueioCliente(codigoCliente, MarcadorPedido);
            return QStringLiteral("B");
        }
        return QStringLiteral("H");
    } catch (const EAbort &) {
        // This handler must stay before the general one. An EAbort is meant to cancel the
        // operation in progress; caught below, it would turn into "N" and the save would carry on.
        throw;
    } catch (...) {
        // A failed consultation must not stop the order from being saved, so any other error
        // becomes "N", for which the SEFAZ rule enables the release button.
        return QStringLiteral("N");
    }
}
