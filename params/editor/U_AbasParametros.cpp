/*
 * Describes the tabs of a parameter editor as data: tables of controls, lookups, enabling rules
 * and user grids for one parameter record. ConstroiTodas hands these tables to a TConstrutorAbas
 * section by section, a section's lookups ahead of the controls that name them by id and its rules
 * after the controls they switch. A lookup's exit checks the typed code, then writes its
 * description and hidden ids into the record through TConstrutorAbas::Grava, or turns it down
 * through Recusa. Pages, controls and columns are tied together by plain strings, so a name
 * changed in one table must be changed in the rules and wiring that use it.
 */
#include "U_AbasParametros.h"
#include "U_AbaFaturamentoPaginas.h"
#include "U_AbaNotaFiscal.h"

#include "U_AbaPreCadastro.h"

#include <db/dataset.h>
#include <db/field.h>
#include <db/query.h>
#include <ui/dialogs.h>

#include <U_Global_Library.h>
#include <U_MIRVO7.h>

namespace abas {

namespace {

// Page paths. A '|' separates a page from the page inside it, so kTransf is the page
// "Transferência" within the first tab. The first part must be spelled like its entry in
// AbasSuperiores, accents included, because the text is what identifies the page.
const QString kGerais = QStringLiteral("Parâmetros Gerais");
const QString kTransf = QStringLiteral("Parâmetros Gerais|Transferência");
const QString kPreCad = QStringLiteral("Parâmetros Gerais|Pré-Cadastro de Cliente");
const QString kPermissoes = QStringLiteral("Parâmetros Gerais|Permissões");
const QString kEstoque = QStringLiteral("Estoque");
// Holds the same path as kEstoque, so the quota controls and the other stock controls share one
// page, in the order ControlesEstoque lists them. The separate name marks the quota block:
// pointing it at a path of its own, such as "Estoque|Cota", would move that block without touching
// its entries.
const QString kCota = QStringLiteral("Estoque");
const QString kPedido = QStringLiteral("Pedido");

// Builds a path below the order tab. The argument may itself hold a '|': P("Tabela de
// Preço|Geral") gives "Pedido|Tabela de Preço|Geral", a page two levels down.
QString P(const QString &pedidoPagina)
{
    return kPedido + QLatin1Char('|') + pedidoPagina;
}

// Leaves the list of stored values empty, so the box works with the builder's default pair. A box
// with values of its own cannot be made here: cbTaraRecepcao writes its TDefinicaoControle out in
// full to pass "P" and "B".
TDefinicaoControle Check(const QString &pagina, const QString &nome, const QString &coluna,
                    const QString &titulo, const QString &dica = QString())
{
    // The members are filled by position: kind, page, name, column, title, items, values, number
    // of columns, hint. Several neighbours are strings, so two swapped arguments still compile and
    // merely bind the control to the wrong column or title.
    TDefinicaoControle c{TTipoControle::Check, pagina, nome, coluna, titulo, {}, {}, 1, dica};
    return c;
}

// The two lists run in parallel: the button itens[i] stands for the stored valores[i], so they
// need the same length and order. For rgCondicaoDesconto "Detalhado" stores "D" and "Por Cliente"
// stores "C". The number in colunas is layout only and need not equal the number of items:
// rgModoEstoqueComercial has four items and passes 5.
TDefinicaoControle Radio(const QString &pagina, const QString &nome, const QString &coluna,
                    const QString &titulo, const QStringList &itens, const QStringList &valores,
                    int colunas)
{
    return TDefinicaoControle{TTipoControle::Radio, pagina, nome, coluna, titulo, itens, valores, colunas, {}};
}

// The last argument lets the same shape serve other kinds of edit: edContaCorrenteFlexInicio
// passes TTipoControle::Data here. Kinds that need values or a hint, such as Hora with its second
// column, are written out as a full TDefinicaoControle instead.
TDefinicaoControle Edit(const QString &pagina, const QString &nome, const QString &coluna,
                   const QString &titulo, TTipoControle tipo = TTipoControle::Edit)
{
    return TDefinicaoControle{tipo, pagina, nome, coluna, titulo, {}, {}, 1, {}};
}

// An edit on the row of the control before it, its unit after it.
TDefinicaoControle EditNaLinha(const QString &pagina, const QString &nome, const QString &coluna, const QString &unidade)
{
    // The title stays empty because the control before it in the list serves as the caption. With
    // cbLimitaDataRomaneio ahead of it, edDiasDataRomaneio reads "Limitar Data do Romaneio até [ ]
    // Dias". The entry therefore depends on its place: another control put between the two would
    // take over the row.
    TDefinicaoControle c = Edit(pagina, nome, coluna, QString());
    c.Unidade = unidade;
    c.MesmaLinha = true;
    return c;
}

// The lookup's id travels in the name member, and the remaining text members stay empty, because
// title, columns and statement come from the TDefinicaoPesquisa with that id. That definition must
// have been given to AdicionaPesquisas before the list holding this entry reaches Constroi.
TDefinicaoControle Pesq(const QString &pagina, const QString &id)
{
    return TDefinicaoControle{TTipoControle::Pesquisa, pagina, id, {}, {}, {}, {}, 1, {}};
}

// The record's company as a number literal for a lookup statement (it is a number of the row,
// never typed text).
QString Empresa(TDataSet *reg)
{
    // A missing record and an empty company are treated alike, as a null value. The result is then
    // the word NULL, which keeps the statement valid, and "CODIGO_EMPRESA = NULL" matches no row,
    // so a record without a company gets an empty list rather than another company's rows.
    const QVariant v = reg ? reg->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value() : QVariant();
    // Fixed notation with no decimals keeps the literal a plain integer: 1234567 becomes
    // "1234567", where the default format for a double could write it with an exponent. The
    // callers paste this text straight into SQL, which is acceptable because it can be nothing but
    // a number or NULL.
    return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toDouble(), 'f', 0);
}

// An exit that stores the description (DESCRICAO) and an id column of the row of tabela whose
// chave is the record's code, the id under the same name in the record.
std::function<void(TCampoPesquisa &, TDataSet *, const TServicosEditor &)>
DescreveComId(const QString &codigo, const QString &descricao, const QString &tabela, const QString &chave, const QString &id)
{
    // The names are captured by value because the returned function is stored in a lookup and runs
    // long after this call has ended. There is no refusal here: a code that finds no row stores
    // the empty result of the search in both columns, without a message.
    return [codigo, descricao, tabela, chave, id](TCampoPesquisa &, TDataSet *reg, const TServicosEditor &sv) {
        const QVariant valor = reg->FieldByName(codigo)->Value();
        TConstrutorAbas::Grava(reg, descricao, sv.BuscaValorCampo(tabela, QStringLiteral("DESCRICAO"), chave, valor, QString()));
        // The name in id is used twice, as the column read from tabela and as the column written
        // in the record, so both must carry the same name. For FR21 the typed CODIGO of a travel
        // category yields ID_CATEGORIA_VIAGEM, stored under that name.
        TConstrutorAbas::Grava(reg, id, sv.BuscaValorCampo(tabela, id, chave, valor, QString()));
    };
}

// Headings are plain aliases (folded to lower case): the lookup dialog quotes the columns it
// searches and sorts in their lower-case form.

// Carriers, for both carrier fields of the general tab.
const QString kSqlTransportadoras = QStringLiteral(
    "SELECT T.SEQUENCIAL_TRANSPORTADORA Código, T.RAZAO_SOCIAL Descrição\n"
    "  FROM MIRVO_VEN.TRANSPORTADORA T\n"
    "  JOIN MIRVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE\n"
    " ORDER BY T.RAZAO_SOCIAL");

// The stand-in keeps ATIVA of the order categories as 'S'/'N' where the ERP has 1/0: accept both.
const QString kCategoriaAtiva = QStringLiteral("ATIVA::text IN ('1', 'S')");

}  // namespace

// The order of this list is the order of the tabs, and its entries are the first parts of the page
// paths used further down. A path that starts with a text spelled differently from its entry would
// not belong to the tab meant here.
QStringList AbasSuperiores()
{
    return {QStringLiteral("Parâmetros Gerais"), QStringLiteral("Estoque"), QStringLiteral("Pedido"),
            QStringLiteral("Faturamento"), QStringLiteral("Frete"), QStringLiteral("Expedição"),
            QStringLiteral("Recepção de Produtos"), QStringLiteral("ICMS"),
            QStringLiteral("Crédito e Cobrança"), QStringLiteral("Certificado Inspeção Sanitária"),
            QStringLiteral("Devolução Nota de Saída"), QStringLiteral("Integração")};
}

// Runs the whole construction in a fixed order that the steps depend on: lookups, controls, grids,
// rules, then the handlers that need finished controls. The handlers keep a reference to abas, so
// the builder must live as long as the controls it made.
void ConstroiTodas(TConstrutorAbas &abas, std::function<int()> permiteCamara, TContextoFundeinfra fundeinfra)
{
    // The top pages are asked for in list order before a single control is built, since the
    // sections below follow another order. ICMS, for example, is listed before "Integração" but
    // built after it. Leaving this loop out would let the building order decide the tabs.
    for (const QString &aba : AbasSuperiores())
        abas.Pagina(aba);
    // Lookup ids share one space across the tabs, which is why the sections use their own prefixes
    // (L for orders, D for returns, FR for freight). A new lookup needs an id not yet taken, as
    // both Pesq and abas.Pesquisa find it by that text alone.
    abas.AdicionaPesquisas(PesquisasGerais());
    abas.AdicionaPesquisas(PesquisasPedido());
    abas.AdicionaPesquisas(PesquisasDevolucao());
    abas.Constroi(ControlesGerais());
    abas.AdicionaGrades(GradesGerais());
    // Rules name their switch and their targets as text, so they are added after the controls
    // exist. The same holds for the other sections: a rule table moved above its Constroi would
    // name controls that have not been made yet.
    abas.AdicionaRegras(RegrasGerais());
    abas.Constroi(ControlesEstoque());
    abas.AdicionaRegras(RegrasEstoque());
    abas.Constroi(ControlesPedido());
    // The grids go in before the rules because rule O5 switches parts of a grid:
    // btAddFormaExpedicao, btDelFormaExpedicao and grdFormaExpedicao belong to the grid named
    // FormaExpedicao. Swapping these two calls would leave O5 without its targets.
    abas.AdicionaGrades(GradesPedido());
    abas.AdicionaRegras(RegrasPedido());
    abas.Constroi(ControlesCertificado());
    abas.Constroi(ControlesDevolucao());
    abas.AdicionaRegras(RegrasDevolucao());
    abas.AdicionaPesquisas(PesquisasRecepcao());
    abas.Constroi(ControlesRecepcao());
    abas.AdicionaGrades(GradesRecepcao());
    abas.AdicionaRegras(RegrasRecepcao());
    // Passes a copy of fundeinfra, as does the wiring call two lines below. The object is needed
    // again by PesquisasFundeinfra, where it is finally moved away, so a new use of it has to be
    // placed before that move.
    abas.AdicionaPesquisas(PesquisasIntegracao(fundeinfra));
    abas.Constroi(ControlesIntegracao());
    // Must follow Constroi: it replaces the click handler of the M5 lookup's button, which exists
    // once the controls are built. With no M5 to be found it returns without wiring anything and
    // without a message, so a wrong order would be easy to overlook.
    LigaObjetoCustoMultiCte(abas, fundeinfra);
    abas.AdicionaRegras(RegrasIntegracao());
    // The pre-registration page follows the same sequence as the other sections: its lookups, its
    // controls, then the wiring that makes some searches wait for the service type. It adds no
    // rule table of its own.
    abas.AdicionaPesquisas(PesquisasPreCadastro());
    abas.Constroi(ControlesPreCadastro());
    LigaPreCadastro(abas);
    abas.AdicionaPesquisas(PesquisasCredito());
    abas.Constroi(ControlesCredito());
    // Grids before rules once more: rule CC1 switches btAddUsuarioCobranca and
    // btDelUsuarioCobranca, the buttons of the grid named UsuarioCobranca. The credit-analysis
    // page is built after the rules, which is fine because no rule of this section names a control
    // of that page.
    abas.AdicionaGrades(GradesCredito());
    abas.AdicionaRegras(RegrasCredito());
    abas.Constroi(ControlesAnaliseCredito());
    abas.AdicionaPesquisas(PesquisasIcms());
    abas.Constroi(ControlesIcms());
    // permiteCamara is moved here, its sole use, so the parameter is empty from this line on. Code
    // added below that needs the function must take it before this call.
    abas.AdicionaPesquisas(PesquisasFaturamentoPaginas(std::move(permiteCamara)));
    // This is the last use of fundeinfra and so the one place where it may be moved rather than
    // copied. The lookup and the button of the Multi CTe cost object already hold their own copies
    // by now.
    abas.AdicionaPesquisas(PesquisasFundeinfra(std::move(fundeinfra)));
    abas.Constroi(ControlesFaturamento());
    abas.AdicionaRegras(RegrasNotaFiscal());
    LigaSeries(abas);
    abas.AdicionaPesquisas(PesquisasFrete());
    abas.Constroi(ControlesFrete());
    abas.AdicionaRegras(RegrasFrete());
    // FR28 is added alone because it is not part of PesquisasFrete, while
    // ControlesFreteFaturamento refers to it by id. The braces turn the single definition into the
    // list AdicionaPesquisas takes.
    abas.AdicionaPesquisas({PesquisaCfopRetencao()});
    abas.Constroi(ControlesFreteFaturamento());
    // The default modality offers the codes an electronic invoice knows, over the shared table.
    abas.ListaDeConsulta(QStringLiteral("ModalidadePadrao"),
                         {QStringLiteral("SELECT CAST(CODIGO_MODALIDADE_FRETE AS varchar) CODIGO_MODALIDADE_FRETE,"),
                          QStringLiteral("       CODIGO_MODALIDADE_FRETE || ' - ' || substr(DESCRICAO, 1, 120) DESC_MODALIDADE"),
                          QStringLiteral("  FROM MIRVO_FIS.MODALIDADE_FRETE_NFE"),
                          QStringLiteral(" WHERE CODIGO_MODALIDADE_FRETE IN (0, 1, 2, 3, 4, 9)"),
                          QStringLiteral(" ORDER BY CODIGO_MODALIDADE_FRETE")},
                         QStringLiteral("CODIGO_MODALIDADE_FRETE"), QStringLiteral("DESC_MODALIDADE"));
    // The false says that the user clicked, as opposed to a row being shown. It permits the
    // handler to write zeros and empty values into the record, which must not happen when a stored
    // row is merely displayed.
    abas.AoClicar(QStringLiteral("DBCheckBox37"), [&abas] { FechamentoFreteFaturamento(abas, false); });
    abas.AoClicar(QStringLiteral("chkRetencaoICMSFrete"), [&abas] { RetencaoIcmsFrete(abas, false); });
    // The return-note box re-applies the abatement rule (same handler).
    abas.AoClicar(QStringLiteral("cbIncluirNotaDevRegEntrada"), [&abas] { abas.AplicaRegra(QStringLiteral("V1")); });
    // Controls that start disabled until their rule switches them on.
    for (const char *nome : {"edDiasDataRomaneio", "edEspecieCobrancaPadrao", "btEspecieCobrancaPadrao",
                             "lbEspecieCobrancaPadrao"})
        if (auto *c = abas.Controle<TControl>(QString::fromLatin1(nome)))
            c->SetEnabled(false);
    // This edit belongs to rule B1, whose kind HabilitaCor deals with colour as well as enabling,
    // so its starting state has to be painted too. The other names in the loop belong to rule O1,
    // a plain Habilita rule, and need no colour.
    PintaHabilitado(abas.Controle<TControl>(QStringLiteral("edDiasDataRomaneio")), false);
}

// ---- Parâmetros Gerais ---------------------------------------------------------------------------

std::vector<TDefinicaoControle> ControlesGerais()
{
    // The order of the entries is the order on each page, and pages may be mixed in one list.
    // edDiasDataRomaneio must stay directly after cbLimitaDataRomaneio, whose row it shares. T1,
    // A1, P1, C1, C2 and T2 are defined in PesquisasGerais; T2 is the same carrier search as T1,
    // bound to the transfer columns.
    return {
        Edit(kGerais, QStringLiteral("edPercentualLimiteTroca"), QStringLiteral("PERCENTUAL_LIMITE_TROCA"), QStringLiteral("Limite Troca (%)")),
        Pesq(kGerais, QStringLiteral("T1")),
        Pesq(kGerais, QStringLiteral("A1")),
        Radio(kGerais, QStringLiteral("rgAlteraComissaoItem"), QStringLiteral("ALTERA_COMISSAO_ITEM_PEDIDO"),
              QStringLiteral("Alteração da comissão no item do Pedido"), {QStringLiteral("Sim"), QStringLiteral("Não")},
              {QStringLiteral("1"), QStringLiteral("0")}, 2),
        Pesq(kGerais, QStringLiteral("P1")),
        Radio(kGerais, QStringLiteral("rgCondicaoDesconto"), QStringLiteral("CONDICAO_DESCONTO"), QStringLiteral("Condição Desconto"),
              {QStringLiteral("Detalhado"), QStringLiteral("Por Cliente")}, {QStringLiteral("D"), QStringLiteral("C")}, 2),
        Check(kGerais, QStringLiteral("cbLimitaDataRomaneio"), QStringLiteral("LIMITA_DATA_ROMANEIO"), QStringLiteral("Limitar Data do Romaneio até")),
        EditNaLinha(kGerais, QStringLiteral("edDiasDataRomaneio"), QStringLiteral("DIAS_DATA_ROMANEIO"), QStringLiteral("Dias")),
        Check(kGerais, QStringLiteral("cbPedidoTrocaRomaneio"), QStringLiteral("PEDIDO_TROCA_ROMANEIO"), QStringLiteral("Disponibilizar Pedidos de Troca no Romaneio")),
        Check(kGerais, QStringLiteral("cbUtilizaPesoMinimo"), QStringLiteral("UTILIZA_PESO_MINIMO"), QStringLiteral("Verifica Peso Mínimo na Expedição")),
        Check(kGerais, QStringLiteral("cbUtilizaCustoTabela"), QStringLiteral("UTILIZA_CUSTO_TABELA"), QStringLiteral("Utiliza Custo da Tabela de Preço")),
        Check(kGerais, QStringLiteral("cbExibeObsCliente"), QStringLiteral("EXIBE_OBS_DO_CLIENTE_PEDIDO"), QStringLiteral("Exibir Observações do Cliente na Digitação do Pedido")),
        Check(kGerais, QStringLiteral("cbDescontoAbatimentoBoleto"), QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"), QStringLiteral("Imprime Desconto/Abatimento nos Boletos Bancários")),
        Check(kGerais, QStringLiteral("cbAtualizaPrecoMargem"), QStringLiteral("ATUALIZA_PRECO_MARGEM_COMISSAO"), QStringLiteral("Atualizar Preço da Tabela")),
        Check(kGerais, QStringLiteral("cbBloqueioTabelaPreco"), QStringLiteral("BLOQUEIO_TABELA_PRECO"), QStringLiteral("Bloqueia Tabela de Preço na Alteração")),
        Check(kGerais, QStringLiteral("cbContaCorrenteAcordo"), QStringLiteral("UTILIZA_CONTA_CORRENTE_ACORDO"), QStringLiteral("Utiliza Conta Corrente de Acordo Comercial")),
        Check(kGerais, QStringLiteral("cbObrigaHorarioRecebimento"), QStringLiteral("OBRIGA_INF_HORARIO_RECEBIMENTO"), QStringLiteral("Obrigatório informar Horário Recebimento nas Preferências do Cliente")),
        Check(kGerais, QStringLiteral("cbControleLogEtiqueta"), QStringLiteral("ATIVA_CONTROLE_LOG_ETIQUETA"), QStringLiteral("Ativar Controle de Log de Leitura de Etiquetas")),
        Pesq(kTransf, QStringLiteral("C1")),
        Pesq(kTransf, QStringLiteral("C2")),
        Pesq(kTransf, QStringLiteral("T2")),
        Check(kPreCad, QStringLiteral("cbObrigInfAdicPreCadastro"), QStringLiteral("OBRIG_INF_ADIC_PRE_CADASTRO"), QStringLiteral("Informações Comerciais Obrigatórias no Pré Cadastro de Cliente")),
        Check(kPreCad, QStringLiteral("cbObrigaEmailPreCadastro"), QStringLiteral("OBRIGA_EMAIL_PRECADASTRO"), QStringLiteral("Cadastro do e-mail de Faturamento Obrigatório")),
    };
}

// Two styles of definition are mixed here. Most entries pick a ready-made exit through Saida and
// describe it with Tabela, Coluna and ColunaChave; P1 needs a condition that depends on the record
// and therefore brings a function in SaidaPropria.
std::vector<TDefinicaoPesquisa> PesquisasGerais()
{
    std::vector<TDefinicaoPesquisa> v;
    {
        TDefinicaoPesquisa s = PesquisaBase(QStringLiteral("T1"), QStringLiteral("Transportadora"), QString(), QString(),
                                            QStringLiteral("Transportadora"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"),
                                            QStringLiteral("RAZAO_SOCIAL_TRANSPORTADORA"), 2, 1);
        // SqlPesquisa is a function of the record, so a statement that does not depend on it is
        // wrapped by Fixo. A1 and P1 below pass a lambda instead, because their text contains the
        // company of the current row.
        s.SqlPesquisa = Fixo(kSqlTransportadoras);
        // This exit writes the carrier's name from Coluna and then looks at whether the carrier is
        // active; Mensagem is the text for an inactive one. Tabela and ColunaChave tell it where
        // the typed number is found.
        s.Saida = TTipoSaida::DescreveAtiva;
        s.Tabela = QStringLiteral("MIRVO_VEN.TRANSPORTADORA");
        s.Coluna = QStringLiteral("RAZAO_SOCIAL");
        s.ColunaChave = QStringLiteral("SEQUENCIAL_TRANSPORTADORA");
        s.Mensagem = QStringLiteral("Atenção! Essa Transportadora (Guia Parametros Gerais) encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
        v.push_back(s);
        // The vector already holds its own copy of T1, so changing s from here on does not touch
        // it. T2 keeps the statement, the exit and the table of T1 and replaces its identity,
        // columns and message. A setting added to s above for T1 is inherited here unless it is
        // set again.
        s.Id = QStringLiteral("T2");
        s.Nome = QStringLiteral("TransportadoraTransf");
        s.Titulo = QStringLiteral("Transportadora ");
        s.ColunaCodigo = QStringLiteral("TRANSPORTADORA_TRANSFERENCIA");
        s.ColunaDescricao = QStringLiteral("DESC_TRANSPORTADORA_TRANSF");
        s.Mensagem = QStringLiteral("Atenção! Essa Transportadora (Guia Parametros Gerais / Transferencia) encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
        v.push_back(s);
    }
    {
        TDefinicaoPesquisa s;
        s.Id = QStringLiteral("A1");
        s.Nome = QStringLiteral("AlmoxarifadoPadrao");
        s.Titulo = QStringLiteral("Almoxarifado Padrão Venda");
        s.ColunaCodigo = QStringLiteral("ALMOXARIFADO_PADRAO");
        s.ColunaDescricao = QStringLiteral("DESCRICAO_ALMOXARIFADO");
        // Built at the moment of the search rather than when the tab is constructed, so the list
        // follows the company of the row being edited at that time. The number comes from Empresa,
        // which yields NULL, and so an empty list, for a row without a company.
        s.SqlPesquisa = [](TDataSet *reg) {
            return QStringLiteral("SELECT CODIGO_ALMOXARIFADO Código, NOME Descrição\n"
                                  "  FROM MIRVO_MAT.V_ALMOXARIFADO\n"
                                  " WHERE CODIGO_EMPRESA = %1").arg(Empresa(reg));
        };
        // A typed warehouse that is not found gives the error in Mensagem, and LimpaCodigo asks
        // for the rejected code to be emptied with it, so the row does not keep a number that has
        // no warehouse behind it.
        s.Saida = TTipoSaida::Verifica;
        s.Tabela = QStringLiteral("MIRVO_MAT.V_ALMOXARIFADO");
        s.Coluna = QStringLiteral("NOME");
        s.ColunaChave = QStringLiteral("CODIGO_ALMOXARIFADO");
        s.Mensagem = QStringLiteral("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ");
        s.TipoMensagem = mtError;
        s.LimpaCodigo = true;
        v.push_back(s);
    }
    {
        TDefinicaoPesquisa s;
        s.Id = QStringLiteral("P1");
        s.Nome = QStringLiteral("TabelaPrecoEstoque");
        s.Titulo = QStringLiteral("Tabela de Preço do Estoque");
        s.ColunaCodigo = QStringLiteral("NUMERO_TABELA");
        s.ColunaDescricao = QStringLiteral("DESC_TABELA_PRECO");
        // The list shows the tables of the row's company whatever the value of
        // TABELA_PRECO_DESCENTRALIZADA. That switch matters in the exit below, where it decides
        // whether a typed number must belong to the company.
        s.SqlPesquisa = [](TDataSet *reg) {
            return QStringLiteral("SELECT NUMERO_TABELA Tabela, DESCRICAO Nome\n"
                                  "  FROM MIRVO_VEN.TABELA_PRECO\n"
                                  " WHERE CODIGO_EMPRESA = %1").arg(Empresa(reg));
        };
        // Described and keyed by the typed table number; with tables filtered by company
        // (TABELA_PRECO_DESCENTRALIZADA = 1) only the record's company's table counts, since
        // companies may reuse numbers.
        s.SaidaPropria = [](TCampoPesquisa &, TDataSet *reg, const TServicosEditor &sv) {
            TField *numero = reg->FieldByName(QStringLiteral("NUMERO_TABELA"));
            // With no number there is nothing to look up, and the exit ends without writing. The
            // description and TABELA_PRECO_ESTOQUE are changed solely when a number is present.
            if (numero->IsNull())
                return;
            // FindField is used because the row may come without this column. A missing column, an
            // empty value and a value other than 1 have the same effect: no company condition.
            // With the switch at 1 and company 3, the number is searched with "CODIGO_EMPRESA =
            // 3"; with 0, it is searched across companies.
            TField *filtra = reg->FindField(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA"));
            const QString condicao = filtra && !filtra->IsNull() && filtra->AsInteger() == 1
                                         ? QStringLiteral("CODIGO_EMPRESA = %1").arg(Empresa(reg))
                                         : QString();
            // Both columns are fetched through this one helper so that the description and the
            // sequential are searched with the same number and the same condition. Looking one of
            // them up differently could pair the name of one company's table with the key of
            // another's.
            auto busca = [&](const char *coluna) {
                return sv.BuscaValorCampo(QStringLiteral("MIRVO_VEN.TABELA_PRECO"), QString::fromLatin1(coluna),
                                          QStringLiteral("NUMERO_TABELA"), numero->Value(), condicao);
            };
            TConstrutorAbas::Grava(reg, QStringLiteral("DESC_TABELA_PRECO"), busca("DESCRICAO"));
            // NUMERO_TABELA is what the user types and sees, and it appears among the display
            // columns in ColunasDescricao. The value that identifies the table is its sequential,
            // kept in TABELA_PRECO_ESTOQUE, so the two have to be written together.
            TConstrutorAbas::Grava(reg, QStringLiteral("TABELA_PRECO_ESTOQUE"), busca("SEQUENCIAL_TABELA_PRECO"));
        };
        v.push_back(s);
    }
    {
        // The edit gets the explicit name DBEdit57; the empty string after it leaves the button to
        // its default name. The active filter is joined to the statement from kCategoriaAtiva so
        // that the list and the check of a typed code use one wording.
        TDefinicaoPesquisa s = PesquisaDescrita(
            QStringLiteral("C1"), QStringLiteral("CategoriaTransferencia"), QStringLiteral("DBEdit57"), QString(),
            QStringLiteral("Categoria Saída"), QStringLiteral("CATEGORIA_TRANSFERENCIA"), QStringLiteral("DESC_CATEGORIA_TRANSF"),
            QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_PEDIDO Código, DESCRICAO Categoria\n"
                           "  FROM MIRVO_VEN.CATEGORIA_PEDIDO\n"
                           " WHERE OPERACAO = 'R'\n"
                           "   AND ") + kCategoriaAtiva,
            2, 2, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_VEN.CATEGORIA_PEDIDO"), QStringLiteral("DESCRICAO"),
            QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
        // Applies the active test to typed codes as well. Without it, a category that the list
        // hides could still be entered by its number and receive a description.
        s.Condicao = kCategoriaAtiva;
        v.push_back(s);
    }
    v.push_back(PesquisaDescrita(QStringLiteral("C2"), QStringLiteral("CategoriaEntrada"), QString(), QString(),
                                 QStringLiteral("Categoria Entrada"), QStringLiteral("CATEGORIA_ENTRADA"),
                                 QStringLiteral("DESCRICAO_CATEGORIA_ENTRADA"),
                                 QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_ENTRADA Código, DESCRICAO Descrição\n"
                                                "  FROM MIRVO_MAT.CATEGORIA_NOTA_ENTRADA\n"
                                                " WHERE ATIVA = 1\n"
                                                " ORDER BY DESCRICAO"),
                                 2, 1, TTipoSaida::Descreve, QStringLiteral("MIRVO_MAT.CATEGORIA_NOTA_ENTRADA"),
                                 QStringLiteral("DESCRICAO"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")));
    return v;
}

std::vector<TDefinicaoRegra> RegrasGerais()
{
    // A rule gives its id, the check box that drives it, the kind of effect, the controls
    // affected, record columns that go with them, and a final flag. Targets are named exactly as
    // in the control tables; this one hands over the edit that sits on the check box's own row.
    return {{QStringLiteral("B1"), QStringLiteral("cbLimitaDataRomaneio"), TTipoRegra::HabilitaCor,
             {QStringLiteral("edDiasDataRomaneio")}, {}, false}};
}

std::vector<TDefinicaoGradeUsuario> GradesGerais()
{
    // A user grid is described by the table behind it, the key column of that table and the
    // sequence that numbers new keys. The three belong together: a sequence of another table would
    // hand out keys unrelated to this one.
    TDefinicaoGradeUsuario g1;
    g1.Id = QStringLiteral("G1");
    g1.Nome = QStringLiteral("RemocaoPedido");
    g1.Pagina = kPermissoes;
    g1.Titulo = QStringLiteral("Remoção Pedidos Romaneio");
    g1.Tabela = QStringLiteral("MIRVO_VEN.PERMISSAO_REMOVER_PEDIDO_ROM");
    g1.ColunaChave = QStringLiteral("ID_PERMISSAO_REMOV_PEDIDO_ROM");
    g1.Sequencia = QStringLiteral("MIRVO_VEN.SQ_PERMISSAO_REMOV_PEDIDO_ROM");
    // Copying g1 carries over the page, so both grids land on "Permissões", along with the
    // settings left at their defaults. What must differ is replaced below: id, name, title, table,
    // key column and sequence. A grid setting added to g1 above this line reaches g2 too.
    TDefinicaoGradeUsuario g2 = g1;
    g2.Id = QStringLiteral("G2");
    g2.Nome = QStringLiteral("CancelamentoRomaneio");
    g2.Titulo = QStringLiteral("Cancelamento de Romaneio");
    g2.Tabela = QStringLiteral("MIRVO_VEN.PERMISSAO_CANCELAR_ROMANEIO");
    g2.ColunaChave = QStringLiteral("ID_PERMISSAO_CANCELAR_ROMANEIO");
    g2.Sequencia = QStringLiteral("MIRVO_VEN.SQ_PERMISSAO_CANCELAR_ROMANEIO");
    return {g1, g2};
}

// ---- Estoque --------------------------------------------------------------------------------------

std::vector<TDefinicaoControle> ControlesEstoque()
{
    // The two quantity edits form a range: "Quantidade Sob Consulta [first] a [last]", the second
    // titled just "a", which makes sense solely right after the first. rgSegmentarCota stores P, S
    // or R and rgValidarCota stores U or D, each in the order of its titles.
    return {
        TDefinicaoControle{TTipoControle::Grupo, kCota, QStringLiteral("gbCotaEstoque"), {}, QStringLiteral("Cota de Estoque Comercial"), {}, {}, 1, {}},
        Radio(kCota, QStringLiteral("rgSegmentarCota"), QStringLiteral("COTA_ESTOQUE_SEGMENTAR"), QStringLiteral("Segmentar Cota"),
              {QStringLiteral("Produto"), QStringLiteral("Setor Venda"), QStringLiteral("Região de Venda")},
              {QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("R")}, 3),
        Radio(kCota, QStringLiteral("rgValidarCota"), QStringLiteral("TIPO_VALIDACAO_COTA"), QStringLiteral("Validar Cota"),
              {QStringLiteral("Última Cota Informada"), QStringLiteral("Cota do Dia")}, {QStringLiteral("U"), QStringLiteral("D")}, 2),
        Check(kCota, QStringLiteral("cbDeduzirPedCarteira"), QStringLiteral("DEDUZIR_PED_CARTEIRA_COTA_DIA"),
              QStringLiteral("Deduzir Pedidos em Carteia da cota do Dia"), QStringLiteral("Deduzir dos pedidos em carteira")),
        Edit(kCota, QStringLiteral("edQtdeInicialSobConsulta"), QStringLiteral("QTDE_INICIAL_SOB_CONSULTA"), QStringLiteral("Quantidade Sob Consulta")),
        Edit(kCota, QStringLiteral("edQtdeFinalSobConsulta"), QStringLiteral("QTDE_FINAL_SOB_CONSULTA"), QStringLiteral("a")),
        Check(kCota, QStringLiteral("cbDescontarQtdReservada"), QStringLiteral("FIFO_DESCONTAR_QTD_RESERVADA"),
              QStringLiteral("Descontar da Cota quantidades reservadas em Campanhas")),
        Check(kEstoque, QStringLiteral("cbUtilizaEstoqueReservado"), QStringLiteral("UTILIZA_ESTOQUE_RESERVADO"), QStringLiteral("Utiliza Estoque Reservado")),
        Check(kEstoque, QStringLiteral("cbSaldoEstoquePedido"), QStringLiteral("SALDO_ESTOQUE_PEDIDO"),
              QStringLiteral("Não permitir incluir itens de pedido com saldo de estoque negativo")),
    };
}

std::vector<TDefinicaoRegra> RegrasEstoque()
{
    // The last member is true here, unlike in the other rule tables below and above, which pass
    // false. Take care when copying this line as a pattern for a new rule, since the flag comes
    // with it.
    return {{QStringLiteral("S1"), QStringLiteral("cbUtilizaEstoqueReservado"), TTipoRegra::Habilita,
             {QStringLiteral("cbSaldoEstoquePedido")}, {}, true}};
}

// ---- Pedido ---------------------------------------------------------------------------------------

std::vector<TDefinicaoControle> ControlesPedido()
{
    // Page paths of the order tab, named once so that an entry cannot drift to a misspelled page.
    // Some are nested more deeply: validar lies inside entrega, and tpGeral and tpFilha share the
    // parent "Tabela de Preço".
    const QString web = P(QStringLiteral("Pedido WEB"));
    const QString tpGeral = P(QStringLiteral("Tabela de Preço|Geral"));
    const QString tpFilha = P(QStringLiteral("Tabela de Preço|Atualização Tabela Filha"));
    const QString custo = P(QStringLiteral("Custo Produto"));
    const QString sintegra = P(QStringLiteral("Sintegra"));
    const QString campanha = P(QStringLiteral("Campanha Venda"));
    const QString horario = P(QStringLiteral("Horário Digitação"));
    const QString fechamento = P(QStringLiteral("Fechamento Pedido"));
    const QString forma = P(QStringLiteral("Forma Expedição"));
    const QString cancelamento = P(QStringLiteral("Cancelamento Pedido"));
    const QString entrega = P(QStringLiteral("Data Entrega"));
    const QString validar = P(QStringLiteral("Data Entrega|Validar Data Entrega no Pedido"));
    // edHrExecucaoCancelPedido works with two columns: it shows DESC_HR_EXECUCAO_CANCEL_PED and
    // names HR_EXECUCAO_JOB_CANCEL_PEDIDO in its value list as the column of the time itself.
    // cbValidarTipoFreteRomaneio is bound to VALIDAR_TIPO_FRETE_ROMANEIO, a column that the
    // billing freight page also offers through cbValidarModalidadeFreteRomaneio, so both boxes
    // speak for one value. The group gbPropagar comes straight before the boxes it introduces.
    return {
        Radio(kPedido, QStringLiteral("rgModoEstoqueComercial"), QStringLiteral("MODO_ESTOQUE_COMERCIAL"), QStringLiteral("Validação Estoque Comercial"),
              {QStringLiteral("Desativado"), QStringLiteral("Travar no Pedido"), QStringLiteral("Submeter Aprovação"), QStringLiteral("Utilizar Liberação")},
              {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 5),
        Radio(kPedido, QStringLiteral("rgFiltroDigitacaoPedido"), QStringLiteral("FILTRO_DIGITACAO_PEDIDO"), QStringLiteral("Filtrar Digitação de Pedidos por"),
              {QStringLiteral("Região de Venda"), QStringLiteral("Equipe de Venda")}, {QStringLiteral("R"), QStringLiteral("E")}, 2),
        Radio(kPedido, QStringLiteral("rgFiltroCategoriaPedido"), QStringLiteral("FILTRO_CATEGORIA_PEDIDO"), QStringLiteral("Filtrar Categoria de Venda por"),
              {QStringLiteral("Agente"), QStringLiteral("Cliente"), QStringLiteral("Ambas"), QStringLiteral("Prevalece a do Cliente")},
              {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 4),
        Radio(kPedido, QStringLiteral("rgTipoNomeCliente"), QStringLiteral("TIPO_NOME_CLIENTE"), QStringLiteral("Nome do cliente por"),
              {QStringLiteral("Razão Social"), QStringLiteral("Nome Fantasia")}, {QStringLiteral("R"), QStringLiteral("F")}, 2),
        Radio(kPedido, QStringLiteral("rgModeloImpressaoPedido"), QStringLiteral("MODELO_IMPRESSAO_PEDIDO"), QStringLiteral("Modelo Impressão (Desktop)"),
              {QStringLiteral("Modelo \"A\""), QStringLiteral("Modelo \" B \"")}, {QStringLiteral("A"), QStringLiteral("B")}, 2),
        Check(kPedido, QStringLiteral("cbBuscaEspecieCobranca"), QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA"), QStringLiteral("Buscar Espécie de Cobrança da Última Venda Faturada")),
        Pesq(kPedido, QStringLiteral("L1")),
        Check(kPedido, QStringLiteral("cbPercentualFretePedido"), QStringLiteral("PERCENTUAL_FRETE_PEDIDO"), QStringLiteral("Informar Percentual Frete no Pedido")),
        Check(kPedido, QStringLiteral("cbHabilitaCriterioFaturamento"), QStringLiteral("HABILITA_CRITERIO_FATURAMENTO"), QStringLiteral("Habilitar Critérios de Faturamento na Digitação do Pedido")),
        Check(kPedido, QStringLiteral("cbValidarGrupoIcms"), QStringLiteral("VALIDAR_GRUPO_ICMS_PEDIDO"), QStringLiteral("Validar Grupo de ICMS no pedido")),
        Check(kPedido, QStringLiteral("cbLimiteCreditoRpl"), QStringLiteral("UTILIZA_LIMITE_CREDITO_RPL"), QStringLiteral("Utilizar Limite de Crédito do Cliente Centralizado na Matriz (Utiliza Replicação de Dados)")),
        Check(kPedido, QStringLiteral("cbValidarTipoFreteRomaneio"), QStringLiteral("VALIDAR_TIPO_FRETE_ROMANEIO"), QStringLiteral("Validar Tipo Frete ao Gerar Romaneio")),
        Check(kPedido, QStringLiteral("cbValidaClienteDevRomaneio"), QStringLiteral("VALIDA_CLIENTE_DEV_ROMANEIO"), QStringLiteral("Validar Cliente Inadimplente na Montagem de Romaneio")),
        Check(kPedido, QStringLiteral("cbCorteAutomatico"), QStringLiteral("CORTE_AUTOMATICO_PEDIDO"), QStringLiteral("Utiliza Corte Automático de Pedidos")),
        Check(kPedido, QStringLiteral("cbAlertaPedidoPendente"), QStringLiteral("EMITIR_ALERTA_PEDIDO_PENDENTE"), QStringLiteral("Emitir Alerta de Pedidos \"Pendentes\" digitados nos dias Anteriores")),
        Check(kPedido, QStringLiteral("cbAlertaPedidoDtFutura"), QStringLiteral("EMITIR_ALERT_PEDIDO_DT_FUTURA"), QStringLiteral("Emitir Alerta de Pedidos Digitados com Data de Entrega Futura")),
        Check(kPedido, QStringLiteral("cbExibirObsCorpo"), QStringLiteral("PED_EXIBIR_OBS_CORPO"), QStringLiteral("Exibir o Campo \"Observação do Corpo da Nota\"")),
        Check(kPedido, QStringLiteral("cbExibirObsFaturamento"), QStringLiteral("PED_EXIBIR_OBS_FATURAMENTO"), QStringLiteral("Exibir o Campo \"Observação Faturamento\"")),
        Check(kPedido, QStringLiteral("cbValidarDuplicidadePedido"), QStringLiteral("VALIDAR_DUPLICIDADE_PEDIDO"), QStringLiteral("Pedido Desktop - Alertar duplicidade de pedido por Cliente e Data de Entrega")),
        Check(web, QStringLiteral("cbClientesBloqueadosWeb"), QStringLiteral("CLIENTES_BLOQUEADOS_PEDIDOWEB"), QStringLiteral("Exibir Clientes Bloqueados no Pedido Web")),
        Check(web, QStringLiteral("cbOcultaValorFaturamentoWeb"), QStringLiteral("OCULTA_VALOR_FATURAMENTO_WEB"), QStringLiteral("Ocultar Valor de Faturamento nos Relatórios")),
        Check(web, QStringLiteral("cbVisualizaPopupItens"), QStringLiteral("VISUALIZA_POPUP_ITENS"), QStringLiteral("Visualizar tela popup na inclusão dos itens")),
        Check(web, QStringLiteral("cbBloqAlteracaoUnd"), QStringLiteral("BLOQ_ALTERACAO_UND_PEDIDOWEB"), QStringLiteral("Bloquear Alteração do Tipo de Unidade")),
        Check(web, QStringLiteral("cbValidaLinhaProdWeb"), QStringLiteral("VALIDA_LINHA_PROD_PEDIDO_WEB"), QStringLiteral("Validar Linha de Produto das preferências do Agente")),
        Check(tpGeral, QStringLiteral("cbTabelaPrecoDescentralizada"), QStringLiteral("TABELA_PRECO_DESCENTRALIZADA"), QStringLiteral("Filtrar Tabelas de Preço por Empresa")),
        Check(tpGeral, QStringLiteral("cbGravaPrecoLiberado"), QStringLiteral("GRAVA_PRECO_LIBERADO_TABELA"), QStringLiteral("Considerar Preço Liberado como Valor de Tabela")),
        Check(tpGeral, QStringLiteral("cbRelacionarEstoqueTabela"), QStringLiteral("RELACIONAR_ESTOQUE_TABELA"), QStringLiteral("Relacionar Coluna Estoque Comercial")),
        Check(tpGeral, QStringLiteral("cbLiberarPrecoAcordo"), QStringLiteral("LIBERAR_PRECO_ACORDO_QTDE_NEG"), QStringLiteral("Liberar Preço de Acordo com a Quantidade Negociada (Não se Aplica a Redes)")),
        Check(tpGeral, QStringLiteral("cbWorkflowTabelaPreco"), QStringLiteral("UTILIZA_WORKFLOW_TABELA_PRECO"), QStringLiteral("Utiliza Workflow para Aprovação de Tabela de Preços")),
        Check(tpGeral, QStringLiteral("cbItemAbaixoTabela"), QStringLiteral("ITEM_PEDIDO_ABAIXO_TABELA"), QStringLiteral("Permite incluir Item de Pedido com Preço menor que o Valor Mínimo (Para posterior Aprovação)")),
        TDefinicaoControle{TTipoControle::Grupo, tpFilha, QStringLiteral("gbPropagar"), {}, QStringLiteral("Propagar a atualização dos campos selecionados abaixo nas tabelas filhas:"), {}, {}, 1, {}},
        Check(tpFilha, QStringLiteral("cbPermiteDesconto"), QStringLiteral("PERMITE_DESCONTO"), QStringLiteral("Permite Desconto")),
        Check(tpFilha, QStringLiteral("cbVendaLiberada"), QStringLiteral("VENDA_LIBERADA"), QStringLiteral("Venda Liberada")),
        Check(tpFilha, QStringLiteral("cbPermiteAlterarPreco"), QStringLiteral("PERMITE_ALTERAR_PRECO_VENDA"), QStringLiteral("Permite Alterar Preço na Venda")),
        Check(tpFilha, QStringLiteral("cbSobConsulta"), QStringLiteral("SOBCONSULTA"), QStringLiteral("Sob Consulta")),
        Check(tpFilha, QStringLiteral("cbFormaApuracaoVolume"), QStringLiteral("FORMA_APURACAO_VOLUME_VENDIDO"), QStringLiteral("Forma Apuração Volume Vendido")),
        Check(tpFilha, QStringLiteral("cbInsereProdutoBase"), QStringLiteral("INSERE_PRODUTO_BASE"), QStringLiteral("Inserir produtos que existem na tabela Base e que não existem nas tabelas atualizadas")),
        Check(tpFilha, QStringLiteral("cbExcluiProdutoBase"), QStringLiteral("EXCLUI_PRODUTO_BASE"), QStringLiteral("Excluir produtos nas tabelas atualizadas que não existem na tabela Base")),
        Pesq(custo, QStringLiteral("L2")),
        Check(sintegra, QStringLiteral("cbConsultaSintegra"), QStringLiteral("CONSULTA_SINTEGRA"), QStringLiteral("Realiza Consulta de Clientes Normais")),
        Check(sintegra, QStringLiteral("cbConsultaSintegraMarchant"), QStringLiteral("CONSULTA_SINTEGRA_MARCHANT"), QStringLiteral("Realiza Consulta de Clientes Marchant")),
        Pesq(campanha, QStringLiteral("L3")),
        Pesq(campanha, QStringLiteral("L4")),
        Pesq(campanha, QStringLiteral("L5")),
        Pesq(campanha, QStringLiteral("L6")),
        Edit(campanha, QStringLiteral("edLinkBaseCampanha"), QStringLiteral("LINK_BASE_CAMPANHA_VENDA"), QStringLiteral("Link Base Campanha Venda")),
        Check(horario, QStringLiteral("cbAtivaHorarioPedidos"), QStringLiteral("ATIVA_HORARIO_PEDIDOS"), QStringLiteral("Ativar regra de horário para Digitação de Pedidos")),
        Edit(horario, QStringLiteral("edHoraInicial"), QStringLiteral("HORA_INICIAL"), QStringLiteral("Hora Inicial")),
        Edit(horario, QStringLiteral("edHoraFinal"), QStringLiteral("HORA_FINAL"), QStringLiteral("Hora Final")),
        Check(fechamento, QStringLiteral("cbNotificacaoLibPreco"), QStringLiteral("UTILIZA_NOTIFICACAO_LIB_PRECO"), QStringLiteral("Utiliza notificação de Agente de Vendas na Liberação de Preço Pedido")),
        Pesq(fechamento, QStringLiteral("L7")),
        Check(fechamento, QStringLiteral("cbContaCorrenteFlex"), QStringLiteral("CONTA_CORRENTE_FLEX_UTILIZA"), QStringLiteral("Utiliza Conta Corrente Flex")),
        Edit(fechamento, QStringLiteral("edContaCorrenteFlexInicio"), QStringLiteral("CONTA_CORRENTE_FLEX_INICIO"), QStringLiteral("Data Início"), TTipoControle::Data),
        Check(forma, QStringLiteral("cbBloqueiaFormaExpedicao"), QStringLiteral("BLOQUEIA_FORMA_EXPEDICAO"), QStringLiteral("Bloqueia alteração da Forma Expedição")),
        Check(cancelamento, QStringLiteral("cbCancelarAutPedidos"), QStringLiteral("CANCELAR_AUT_PEDIDOS"), QStringLiteral("Cancelar Automaticamente Pedidos não Adicionados em Romaneio")),
        TDefinicaoControle{TTipoControle::Edit, cancelamento, QStringLiteral("edDiasCancelamentoPedido"), QStringLiteral("DIAS_CANCELAMENTO_PEDIDO"),
                      QStringLiteral("Após … Dias da Data de Entrega/Emissão"), {}, {}, 1,
                      QStringLiteral("Se data entrega informada no pedido o período será verificado pela data entrega, senão pela data emissão")},
        TDefinicaoControle{TTipoControle::Hora, cancelamento, QStringLiteral("edHrExecucaoCancelPedido"), QStringLiteral("DESC_HR_EXECUCAO_CANCEL_PED"),
                      QStringLiteral("Horário da Execução"), {}, {QStringLiteral("HR_EXECUCAO_JOB_CANCEL_PEDIDO")}, 1, {}},
        TDefinicaoControle{TTipoControle::Check, validar, QStringLiteral("cbValidarDataEntrega"), QStringLiteral("VALIDAR_DATA_ENTREGA_PEDIDO"),
                      QStringLiteral("Ativar"), {}, {}, 1, {}},
        Radio(validar, QStringLiteral("rgTipoValidacaoDataEntrega"), QStringLiteral("TIPO_VALIDACAO_DATA_ENTREGA"), QStringLiteral("Forma de Exceção"),
              {QStringLiteral("Região de Venda"), QStringLiteral("Linha de Produto")}, {QStringLiteral("R"), QStringLiteral("L")}, 2),
        Edit(entrega, QStringLiteral("edDiasMaximoEntrega"), QStringLiteral("DIAS_MAXIMO_ENTREGA"), QStringLiteral("Dias Máximo Entrega")),
        Radio(entrega, QStringLiteral("rgTipoDiasMaximoEntrega"), QStringLiteral("TIPO_DIAS_MAXIMO_ENTREGA"), QString(),
              {QStringLiteral("Dias Corridos"), QStringLiteral("Dias Úteis")}, {QStringLiteral("C"), QStringLiteral("U")}, 2),
    };
}

std::vector<TDefinicaoPesquisa> PesquisasPedido()
{
    std::vector<TDefinicaoPesquisa> v;
    // No edit or button name is given, so the parts are named after the lookup:
    // edEspecieCobrancaPadrao, btEspecieCobrancaPadrao and lbEspecieCobrancaPadrao. Rule O1 and
    // the start-up loop in ConstroiTodas use these names, so renaming the lookup would cut both
    // loose.
    v.push_back(PesquisaDescrita(QStringLiteral("L1"), QStringLiteral("EspecieCobrancaPadrao"), QString(), QString(),
                                 QStringLiteral("Espécie Cobrança Padrão"), QStringLiteral("ID_ESPECIE_COBRANCA_PADRAO"),
                                 QStringLiteral("DESC_ESPECIE_COBRANCA_PADRAO"),
                                 QStringLiteral("SELECT ID_ESPECIE_COBRANCA Espécie_Cobrança, DESCRICAO Descrição\n  FROM MIRVO_FIN.ESPECIE_COBRANCA"),
                                 1, 2, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("ID_ESPECIE_COBRANCA")));
    // Described by the index's own description, nothing done while no index is given.
    v.push_back(PesquisaDescrita(QStringLiteral("L2"), QStringLiteral("IndiceTaxaCusto"), QString(), QString(),
                                 QStringLiteral("Índice Taxa Financeira"), QStringLiteral("CODIGO_INDICE_TAXA_CUSTO"),
                                 QStringLiteral("DESCRICAO_INDICE_TAXA_CUSTO"),
                                 QStringLiteral("SELECT CODIGO_INDICE Código, DESCRICAO Descrição\n  FROM MIRVO_FIN.INDICE"), 1, 2,
                                 TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("CODIGO_INDICE")));

    // Shared shape of the two API lookups, L3 for text messages and L5 for short links. The
    // parameters are six strings in a row, so a swapped pair compiles; the order is id, name,
    // title, code column, description column, message.
    auto api = [](const QString &id, const QString &nome, const QString &titulo, const QString &codigo,
                  const QString &descricao, const QString &mensagem) {
        TDefinicaoPesquisa a = PesquisaBase(id, nome, QString(), QString(), titulo, codigo, descricao, 1, 2);
        a.SqlPesquisa = Fixo(QStringLiteral("SELECT ID_INTEGRACAO_API Código, NOME Descrição\n"
                                            "  FROM MIRVO_MAT.INTEGRACAO_API\n"
                                            " ORDER BY NOME"));
        // The exit looks the typed id up in the same table the list reads from. An API that is not
        // found produces the caller's message as a warning; LimpaCodigo is not set here, unlike in
        // the warehouse lookups.
        a.Saida = TTipoSaida::Verifica;
        a.Tabela = QStringLiteral("MIRVO_MAT.INTEGRACAO_API");
        a.Coluna = QStringLiteral("NOME");
        a.ColunaChave = QStringLiteral("ID_INTEGRACAO_API");
        a.Mensagem = mensagem;
        a.TipoMensagem = mtWarning;
        a.SomenteBotaoHabilitado = true;
        return a;
    };
    // Shared shape of the auto-text lookups L4, L6 and L7. They differ in the column pair of the
    // record, while the statement, the check and the title are fixed here; L4 changes the title
    // afterwards.
    auto texto = [](const QString &id, const QString &nome, const QString &codigo, const QString &descricao) {
        TDefinicaoPesquisa a = PesquisaBase(id, nome, QString(), QString(), QStringLiteral("Auto Texto E-mail"), codigo, descricao, 1, 2);
        a.SqlPesquisa = Fixo(QStringLiteral("SELECT ID_AUTO_TEXTO Código, NOME Nome\n"
                                            "  FROM MIRVO.AUTO_TEXTO\n"
                                            " WHERE ID_PROCESSO_NOTIFICACAO = 7\n"
                                            " ORDER BY NOME"));
        a.Saida = TTipoSaida::Verifica;
        a.Tabela = QStringLiteral("MIRVO.AUTO_TEXTO");
        a.Coluna = QStringLiteral("NOME");
        a.ColunaChave = QStringLiteral("ID_AUTO_TEXTO");
        // Repeats the WHERE of the list, so that a text of another process typed by hand is
        // reported as not found. The number 7 stands in both places and must be changed in both,
        // or the list would offer texts that the exit then turns down.
        a.Condicao = QStringLiteral("ID_PROCESSO_NOTIFICACAO = 7");
        a.Mensagem = QStringLiteral("Auto Texto não localizado. Por favor verifique.");
        a.TipoMensagem = mtWarning;
        a.SomenteBotaoHabilitado = true;
        return a;
    };
    v.push_back(api(QStringLiteral("L3"), QStringLiteral("ApiSms"), QStringLiteral("API SMS"), QStringLiteral("ID_API_INTEGRACAO_SMS"),
                    QStringLiteral("NOME_API_INTEGRACAO_SMS"), QStringLiteral("API SMS não localizada. Por favor verifique.")));
    // Kept in a variable because the shared title speaks of e-mail, which does not suit this
    // field. The title is replaced before the definition is copied into the list; changing l4
    // after the push would have no effect.
    TDefinicaoPesquisa l4 = texto(QStringLiteral("L4"), QStringLiteral("AutoTextoSms"), QStringLiteral("ID_AUTO_TEXTO_SMS"), QStringLiteral("NOME_AUTO_TEXTO_SMS"));
    l4.Titulo = QStringLiteral("Auto Texto SMS");
    v.push_back(l4);
    v.push_back(api(QStringLiteral("L5"), QStringLiteral("ApiLinkCurto"), QStringLiteral("API Encurtador de Link"), QStringLiteral("ID_API_INTEGRACAO_LINK_CURTO"),
                    QStringLiteral("NOME_API_INTEGRACAO_LINK_CURTO"), QStringLiteral("API Encurtador de Link não localizada. Por favor verifique.")));
    v.push_back(texto(QStringLiteral("L6"), QStringLiteral("AutoTextoEmailCampanha"), QStringLiteral("ID_AUTO_TEXTO_EMAIL_CAMPANHA"), QStringLiteral("NOME_AUTO_TEXTO_EMAIL_CAMPANHA")));
    v.push_back(texto(QStringLiteral("L7"), QStringLiteral("AutoTextoLiberacaoPreco"), QStringLiteral("ID_AUTO_TEXTO_LIBERACAO_PRECO"), QStringLiteral("DESC_AUTO_TEXTO_LIB_PRECO")));
    return v;
}

std::vector<TDefinicaoRegra> RegrasPedido()
{
    // The targets follow the lookup names: O3 reaches edAutoTextoLiberacaoPreco because L7 is
    // called AutoTextoLiberacaoPreco. O3 also lists the record columns of that lookup, its id and
    // description. The id C1 is used here for a rule and in PesquisasGerais for a lookup, so an id
    // alone does not say which of the two is meant.
    return {
        {QStringLiteral("O1"), QStringLiteral("cbBuscaEspecieCobranca"), TTipoRegra::Habilita,
         {QStringLiteral("edEspecieCobrancaPadrao"), QStringLiteral("btEspecieCobrancaPadrao"), QStringLiteral("lbEspecieCobrancaPadrao")}, {}, false},
        {QStringLiteral("O2"), QStringLiteral("cbAtivaHorarioPedidos"), TTipoRegra::Habilita,
         {QStringLiteral("edHoraInicial"), QStringLiteral("edHoraFinal")}, {}, false},
        {QStringLiteral("O3"), QStringLiteral("cbNotificacaoLibPreco"), TTipoRegra::SomenteLeituraCor,
         {QStringLiteral("edAutoTextoLiberacaoPreco"), QStringLiteral("btAutoTextoLiberacaoPreco")},
         {QStringLiteral("ID_AUTO_TEXTO_LIBERACAO_PRECO"), QStringLiteral("DESC_AUTO_TEXTO_LIB_PRECO")}, false},
        {QStringLiteral("O4"), QStringLiteral("cbContaCorrenteFlex"), TTipoRegra::Habilita,
         {QStringLiteral("edContaCorrenteFlexInicio")}, {}, false},
        {QStringLiteral("C1"), QStringLiteral("cbCancelarAutPedidos"), TTipoRegra::HabilitaCor,
         {QStringLiteral("edHrExecucaoCancelPedido"), QStringLiteral("edDiasCancelamentoPedido"), QStringLiteral("gbExcecaoAgente"),
          QStringLiteral("btAddExcecaoAgente"), QStringLiteral("btDelExcecaoAgente")}, {}, false},
        {QStringLiteral("O5"), QStringLiteral("cbBloqueiaFormaExpedicao"), TTipoRegra::Habilita,
         {QStringLiteral("btAddFormaExpedicao"), QStringLiteral("btDelFormaExpedicao"), QStringLiteral("grdFormaExpedicao")}, {}, false},
    };
}

std::vector<TDefinicaoGradeUsuario> GradesPedido()
{
    // Grid of the users exempt from the delivery-date check. Unlike the shipping-form grid below,
    // it turns off JuntaParametros and ExigeChave; both grids replace the removal question and its
    // dialog type.
    TDefinicaoGradeUsuario e;
    e.Id = QStringLiteral("PG2");
    e.Nome = QStringLiteral("ExcecoesDataEntrega");
    e.Pagina = P(QStringLiteral("Data Entrega|Exceções"));
    e.Titulo = QStringLiteral("Exceções");
    e.Tabela = QStringLiteral("MIRVO_VEN.USUARIO_EXCECAO_DT_ENTREGA");
    e.ColunaChave = QStringLiteral("ID_USUARIO_EXCECAO_DT_ENTREGA");
    e.Sequencia = QStringLiteral("MIRVO_VEN.SQ_USUARIO_EXCECAO_DT_ENTREGA");
    e.JuntaParametros = false;
    e.Confirmacao = QStringLiteral("Deseja excluir o registro?");
    e.TipoConfirmacao = mtConfirmation;
    e.NaoAbortaNoNao = true;
    e.ExigeChave = false;
    TDefinicaoGradeUsuario g;
    g.Id = QStringLiteral("PG1");
    g.Nome = QStringLiteral("FormaExpedicao");
    g.Pagina = P(QStringLiteral("Forma Expedição"));
    g.Titulo = QStringLiteral("Usuários permitidos");
    g.Tabela = QStringLiteral("MIRVO_VEN.USUARIO_FORMA_EXPEDICAO");
    g.ColunaChave = QStringLiteral("ID_USUARIO_FORMA_EXPEDICAO");
    g.Sequencia = QStringLiteral("MIRVO_VEN.SQ_USUARIO_FORMA_EXPEDICAO");
    g.Confirmacao = QStringLiteral("Deseja excluir o registro?");
    g.TipoConfirmacao = mtConfirmation;
    g.NaoAbortaNoNao = true;
    // The second grid built is returned first, so the shipping-form grid precedes the
    // delivery-date one. They sit on different pages, which makes the order invisible there, but a
    // caller going by position must not expect the order of the code above.
    return {g, e};
}

// ---- Devolução Nota de Saída / Certificado Inspeção Sanitária --------------------------------------

std::vector<TDefinicaoControle> ControlesDevolucao()
{
    // The whole section sits on one page, so its name is kept once and the grupo helper takes it
    // from here. The helper holds it by reference, which is fine because it is used within this
    // function and not kept.
    const QString d = QStringLiteral("Devolução Nota de Saída");
    auto grupo = [&](const QString &nome, const QString &titulo) {
        return TDefinicaoControle{TTipoControle::Grupo, d, nome, {}, titulo, {}, {}, 1, {}};
    };
    // Each group entry stands directly before the lookups it introduces: gbCancelamentoReceber
    // before D2, gbCancelamentoPagar before D3 and D4, gbEncontroContas before D5 to D7. D1
    // follows the abatement box because rule V1 shows or hides it by that box. Moving a lookup
    // therefore changes the heading it is read under.
    return {
        Check(d, QStringLiteral("cbAbatimentoTituloDevolucao"), QStringLiteral("ABATIMENTO_TITULO_DEVOLUCAO"), QStringLiteral("Utiliza Abatimento de Título")),
        Pesq(d, QStringLiteral("D1")),
        Check(d, QStringLiteral("cbIncluirNotaDevRegEntrada"), QStringLiteral("INCLUIR_NOTA_DEV_REG_ENTRADA"), QStringLiteral("Incluir Número Nota Venda Na Observação do Registro de Entrada")),
        Check(d, QStringLiteral("cbIncluirFretes"), QStringLiteral("INCLUIR_FRETES"), QStringLiteral("Incluir Fretes")),
        grupo(QStringLiteral("gbCancelamentoReceber"), QStringLiteral("Cancelamento Abatimento Concedido (Titulo Receber)")),
        Pesq(d, QStringLiteral("D2")),
        grupo(QStringLiteral("gbCancelamentoPagar"), QStringLiteral("Cancelamento Abatimento Concedido (Titulo Pagar)")),
        Pesq(d, QStringLiteral("D3")),
        Pesq(d, QStringLiteral("D4")),
        Check(d, QStringLiteral("cbRastreabilidadeRefaturamento"), QStringLiteral("RASTREABILIDADE_REFATURAMENTO"), QStringLiteral("Manter a Rastreabilidade das Caixas Expedidas ao Refaturar")),
        Check(d, QStringLiteral("cbPermiteNfeNaoAutorizadaDev"), QStringLiteral("PERMITE_NFE_NAO_AUTORIZADA_DEV"), QStringLiteral("Permitir NFe's não autorizadas")),
        Check(d, QStringLiteral("cbGeraDescTitAcordo"), QStringLiteral("GERA_DESC_TIT_ACORDO_COMERCIAL"), QStringLiteral("Realizar Automaticamente a Devolução de Desconto do Acordo Comercial (Nota de Entrada)")),
        Check(d, QStringLiteral("cbExpedirComDevPendente"), QStringLiteral("EXPEDIR_COM_UMA_DEV_PENDENTE"), QStringLiteral("Permite Expedir Etiquetas com um processo de Dovolução em Aberto")),
        grupo(QStringLiteral("gbEncontroContas"), QStringLiteral("Compensação Financeira (Encontro de Contas)")),
        Pesq(d, QStringLiteral("D5")),
        Pesq(d, QStringLiteral("D6")),
        Pesq(d, QStringLiteral("D7")),
        grupo(QStringLiteral("gbQuebraPeso"), QStringLiteral("Quebra Peso")),
        Edit(d, QStringLiteral("edLimiteQuebraPeso"), QStringLiteral("LIMITE_QUEBRA_PESO"), QStringLiteral("Peso limite para Ajuste Estoque Automático (KG)")),
        Check(d, QStringLiteral("cbBoInformAdicionaisNfe"), QStringLiteral("ADD_BO_INFORM_ADICIONAIS_NFE"), QStringLiteral("Incluir Número do Boletim de Ocorrência nos Dados Adicionais do DANFE")),
    };
}

std::vector<TDefinicaoPesquisa> PesquisasDevolucao()
{
    std::vector<TDefinicaoPesquisa> v;
    // The edit carries the explicit name DBEdit23 while the button, label and description text
    // take their names from BaixaDevolucao. Rule V1 names all four parts, mixing both forms, so a
    // change to either name here has to be made there too.
    v.push_back(PesquisaDescrita(QStringLiteral("D1"), QStringLiteral("BaixaDevolucao"), QStringLiteral("DBEdit23"), QString(),
                                 QStringLiteral("Tipo Baixa"), QStringLiteral("CODIGO_BAIXA_DEVOLUCAO"),
                                 QStringLiteral("DESCRICAO_BAIXA_DEVOLUCAO"),
                                 QStringLiteral("SELECT CODIGO_TIPO_BAIXA Código, DESCRICAO Descrição\n"
                                                "  FROM MIRVO_FIN.TIPO_BAIXA\n"
                                                " WHERE TIPO = 'N'\n"
                                                " ORDER BY DESCRICAO"),
                                 2, 1, TTipoSaida::Descreve, QStringLiteral("MIRVO_FIN.TIPO_BAIXA"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("CODIGO_TIPO_BAIXA")));

    // The abatement instruction: must be an abatement and must not reverse the commission.
    TDefinicaoPesquisa s = PesquisaBase(QStringLiteral("D2"), QStringLiteral("InstrucaoCancelamento"), QString(), QString(),
                                        QStringLiteral("Instrução Cancelamento"), QStringLiteral("INSTRUCAO_COB_CANCELAMENTO"),
                                        QStringLiteral("DESC_CANC_COBRANCA_TITULO"), 1, 2);
    // The list offers the instructions that the exit below accepts in its first test, with the
    // same two conditions on CAMPO_MODIFICACAO and TIPO_MODIFICACAO. The commission test is left
    // to the exit, so an instruction picked from the list can still be turned down there.
    s.SqlPesquisa = Fixo(QStringLiteral("SELECT CODIGO_INSTRUCAO_COBRANCA Código, DESCRICAO Descrição\n"
                                        "  FROM MIRVO_FIN.INSTRUCAO_COBRANCA\n"
                                        " WHERE CAMPO_MODIFICACAO = 'A'\n"
                                        "   AND TIPO_MODIFICACAO = 'S'\n"
                                        " ORDER BY CODIGO_INSTRUCAO_COBRANCA"));
    s.NaoFocaAoPesquisar = true;
    // Two tests run in turn: the code must be an abatement instruction, and it must not cause a
    // commission reversal. An emptied edit skips both and writes nothing. Each failed test first
    // empties the code and the description, then refuses, so the row is not left with half of a
    // rejected choice.
    s.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        if (campo.Edit->Text().isEmpty())
            return;
        const QString tabela = QStringLiteral("MIRVO_FIN.INSTRUCAO_COBRANCA");
        const QString chave = QStringLiteral("CODIGO_INSTRUCAO_COBRANCA");
        // The condition is shared by both searches of this exit and says the same as the WHERE of
        // the list. Loosening it in one place would let the list and the exit disagree on what
        // counts as an abatement.
        const QString condicao = QStringLiteral("CAMPO_MODIFICACAO = 'A' AND TIPO_MODIFICACAO = 'S'");
        const QVariant codigo = reg->FieldByName(QStringLiteral("INSTRUCAO_COB_CANCELAMENTO"))->Value();
        // Must run before Recusa, not after it: the lines that follow a refusal in this exit rely
        // on the call not coming back, so anything placed behind it would not be reached.
        auto limpa = [&] {
            TConstrutorAbas::Grava(reg, QStringLiteral("INSTRUCAO_COB_CANCELAMENTO"), QVariant());
            TConstrutorAbas::Grava(reg, QStringLiteral("DESC_CANC_COBRANCA_TITULO"), QVariant());
        };
        const QVariant d = sv.BuscaValorCampo(tabela, QStringLiteral("DESCRICAO"), chave, codigo, condicao);
        if (d.isNull()) {
            limpa();
            TConstrutorAbas::Recusa(campo, QStringLiteral("Instrução de cobrança inválida ou não cadastrada como abatimento!"));
        }
        // Written before the second test because the description is already known at this point.
        // If the commission test fails, limpa takes it out again together with the code.
        TConstrutorAbas::Grava(reg, QStringLiteral("DESC_CANC_COBRANCA_TITULO"), d);
        const QVariant estorno = sv.BuscaValorCampo(tabela, QStringLiteral("GERA_ESTORNO_COMISSAO"), chave, codigo, condicao);
        // An empty GERA_ESTORNO_COMISSAO counts as no reversal, just like "0"; another value, such
        // as "1", rejects the instruction. Comparing as text avoids depending on the numeric type
        // in which the database returns the flag.
        if (!estorno.isNull() && estorno.toString() != QLatin1String("0")) {
            limpa();
            TConstrutorAbas::Recusa(campo, QStringLiteral("Essa instrução esta configurada para gerar estorno na comissão do agente. Favor Verifique!"));
        }
    };
    v.push_back(s);

    // Assigning a fresh PesquisaBase replaces the whole definition, so nothing of D2 is carried
    // over, in particular not its SaidaPropria. Setting the fields one by one on the old s would
    // leave that function in place and D3 would run the check of D2.
    s = PesquisaBase(QStringLiteral("D3"), QStringLiteral("OcorrenciaPagarCancelamento"), QString(), QString(),
                     QStringLiteral("Ocorrência Titulo Pagar"), QStringLiteral("OCORRENCIA_PAGAR_CANCELAMENTO"),
                     QStringLiteral("DESC_OCORRENCIA_CANCELAMENTO"), 1, 2);
    s.SqlPesquisa = Fixo(QStringLiteral("SELECT ID_OCORRENCIA_PAGAR Código, DESCRICAO Descrição\n"
                                        "  FROM MIRVO_FIN.OCORRENCIA_PAGAR\n"
                                        " WHERE CAMPO_MODIFICACAO = 'A'\n"
                                        " ORDER BY ID_OCORRENCIA_PAGAR"));
    s.NaoFocaAoPesquisar = true;
    s.Saida = TTipoSaida::Verifica;
    // With VazioNadaFaz an empty code is simply left alone. The list and Condicao share the test
    // CAMPO_MODIFICACAO = 'A', so a typed occurrence has to be an abatement just like a picked
    // one; a refused code is emptied through LimpaCodigo.
    s.VazioNadaFaz = true;
    s.Tabela = QStringLiteral("MIRVO_FIN.OCORRENCIA_PAGAR");
    s.Coluna = QStringLiteral("DESCRICAO");
    s.ColunaChave = QStringLiteral("ID_OCORRENCIA_PAGAR");
    s.Condicao = QStringLiteral("CAMPO_MODIFICACAO = 'A'");
    s.Mensagem = QStringLiteral("Ocorrência titulo pagar inválida ou não cadastrada como abatimento!");
    s.TipoMensagem = mtWarning;
    s.LimpaCodigo = true;
    v.push_back(s);

    s = PesquisaBase(QStringLiteral("D4"), QStringLiteral("EspecieCreditoComissao"), QString(), QString(),
                     QStringLiteral("Espécie Crédito Comissão"), QStringLiteral("CODIGO_ESPECIE_CREDITO"),
                     QStringLiteral("DESC_ESPECIE_CANCEL"), 1, 2);
    // The list and the condition further down both ask for OPERACAO = 'C', the credit kinds. NOME
    // is the column shown in the list and the one the exit stores as the description.
    s.SqlPesquisa = Fixo(QStringLiteral("SELECT CODIGO_ESPECIE Código, NOME Descrição\n"
                                        "  FROM MIRVO_FIN.ESPECIE_COMISSAO\n"
                                        " WHERE OPERACAO = 'C'\n"
                                        " ORDER BY CODIGO_ESPECIE"));
    s.NaoFocaAoPesquisar = true;
    s.Saida = TTipoSaida::Verifica;
    s.VazioNadaFaz = true;
    s.Tabela = QStringLiteral("MIRVO_FIN.ESPECIE_COMISSAO");
    s.Coluna = QStringLiteral("NOME");
    s.ColunaChave = QStringLiteral("CODIGO_ESPECIE");
    s.Condicao = QStringLiteral("OPERACAO = 'C'");
    s.Mensagem = QStringLiteral("Espédie inválida ou não cadastrada como crédito!");
    s.TipoMensagem = mtWarning;
    // A refusal empties this column instead of the typed one. CODIGO_ESPECIE_CREDITO, the code the
    // user types, is counted among the display columns in ColunasDescricao, whereas
    // ESPECIE_COMISSAO_CANCELAMENTO is not.
    s.LimpaColunas = {QStringLiteral("ESPECIE_COMISSAO_CANCELAMENTO")};
    v.push_back(s);

    // The bank account: typed by number, stored by its sequence of the record's company.
    s = TDefinicaoPesquisa();
    // The fields are set one by one because the statement needs the record. CONTA_BANCARIA is the
    // typed account number and a display column; what the record keeps as the reference is
    // CONTA_COMPENSACAO_DEV, filled by the exit with the sequential of the account.
    s.Id = QStringLiteral("D5");
    s.Nome = QStringLiteral("ContaBancaria");
    s.Titulo = QStringLiteral("Conta Bancária");
    s.ColunaCodigo = QStringLiteral("CONTA_BANCARIA");
    s.ColunaDescricao = QStringLiteral("DESCRICAO_CONTA");
    // Account numbers are listed for the company of the row and for active accounts. The statement
    // is put together on each search, so a change of company in the record is followed.
    s.SqlPesquisa = [](TDataSet *reg) {
        return QStringLiteral("SELECT NUMERO_CONTA Número_Conta, NOME Nome\n"
                              "  FROM MIRVO_FIN.CONTA_CORRENTE\n"
                              " WHERE ATIVA = 'S'\n"
                              "   AND CODIGO_EMPRESA = %1\n"
                              " ORDER BY NUMERO_CONTA").arg(Empresa(reg));
    };
    s.ColunaPadrao = 1;
    s.OperadorPadrao = 2;
    s.NaoFocaAoPesquisar = true;
    // Turns the typed number into the account's sequential, then proves the sequential by fetching
    // the account's name. Example: number "1234" typed for company 2 is searched with both values;
    // if there is no such account the sequential becomes 0, no name is found for it, the three
    // columns are emptied and the number is refused.
    s.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        auto limpa = [&] {
            for (const char *c : {"CONTA_COMPENSACAO_DEV", "CONTA_BANCARIA", "DESCRICAO_CONTA"})
                TConstrutorAbas::Grava(reg, QString::fromLatin1(c), QVariant());
        };
        // An emptied edit takes the hidden sequential with it. Without this the record would go on
        // pointing at the former account while the screen shows none.
        if (campo.Edit->Text().isEmpty()) {
            limpa();
            return;
        }
        TQuery q;
        q.SetDatabase(sv.Conexao);
        // The company is part of the search because the number alone does not identify an account:
        // two companies may use the same one. Both values go in as parameters, the number as text,
        // so that leading zeros survive.
        q.SetSQL({QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE FROM MIRVO_FIN.CONTA_CORRENTE"),
                  QStringLiteral(" WHERE NUMERO_CONTA = :NUMERO_CONTA AND CODIGO_EMPRESA = :CODIGO_EMPRESA")});
        q.ParamByName(QStringLiteral("NUMERO_CONTA"))->SetValue(reg->FieldByName(QStringLiteral("CONTA_BANCARIA"))->AsString());
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(reg->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat());
        q.Open();
        // No row gives 0 instead of an empty value, which sends both cases through the same name
        // search below. This relies on no account having the sequential 0.
        const QVariant seq = q.IsEmpty() ? QVariant(0) : q.Fields(0)->Value();
        // Stored before the account is confirmed. If the name search finds nothing, limpa removes
        // it again, so the provisional value does not stay in the record.
        TConstrutorAbas::Grava(reg, QStringLiteral("CONTA_COMPENSACAO_DEV"), seq);
        const QVariant nome = sv.BuscaValorCampo(QStringLiteral("MIRVO_FIN.CONTA_CORRENTE"), QStringLiteral("NOME"),
                                                 QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), seq, QString());
        if (nome.isNull()) {
            limpa();
            TConstrutorAbas::Recusa(campo, QStringLiteral("Conta Corrente não localizada ou não cadastrada!"));
        }
        TConstrutorAbas::Grava(reg, QStringLiteral("DESCRICAO_CONTA"), nome);
    };
    v.push_back(s);

    // Shared shape of the two settlement types of the offset between receivable and payable
    // titles. The argument lado is the name of a flag column, RECEBER or PAGAR, pasted into the
    // SQL; it must come from this code and not from input.
    auto baixa = [](const QString &id, const QString &nome, const QString &titulo, const QString &coluna,
                    const QString &descricao, const QString &lado, const QString &mensagem) {
        TDefinicaoPesquisa b = PesquisaBase(id, nome, QString(), QString(), titulo, coluna, descricao, 1, 2);
        b.SqlPesquisa = Fixo(QStringLiteral("SELECT CODIGO_TIPO_BAIXA Código, SUBSTR(DESCRICAO, 1, 60) Descrição\n"
                                            "  FROM MIRVO_FIN.TIPO_BAIXA\n"
                                            " WHERE TIPO = 'CD'\n"
                                            "   AND %1 = 1").arg(lado));
        b.NaoFocaAoPesquisar = true;
        b.Saida = TTipoSaida::Verifica;
        b.Tabela = QStringLiteral("MIRVO_FIN.TIPO_BAIXA");
        b.Coluna = QStringLiteral("DESCRICAO");
        b.ColunaChave = QStringLiteral("CODIGO_TIPO_BAIXA");
        // The same test as in the list statement above, in the form the exit needs. For D6 it
        // reads "TIPO = 'CD' AND RECEBER = 1". A change to one of the two has to be repeated in
        // the other.
        b.Condicao = QStringLiteral("TIPO = 'CD' AND %1 = 1").arg(lado);
        b.Mensagem = mensagem;
        b.TipoMensagem = mtWarning;
        b.LimpaCodigo = true;
        return b;
    };
    v.push_back(baixa(QStringLiteral("D6"), QStringLiteral("TipoBaixaReceber"), QStringLiteral("Tipo Baixa Receber"),
                      QStringLiteral("TIPO_BAIXA_COMPEN_DEV_RECEBER"), QStringLiteral("DESCRICAO_RECEBER"), QStringLiteral("RECEBER"),
                      QStringLiteral("Tipo de Baixa Receber não localizado ou não permitido para a Operação!")));
    v.push_back(baixa(QStringLiteral("D7"), QStringLiteral("TipoBaixaPagar"), QStringLiteral("Tipo Baixa Pagar"),
                      QStringLiteral("TIPO_BAIXA_COMPEN_DEV_PAGAR"), QStringLiteral("DESCRICAO_PAGAR"), QStringLiteral("PAGAR"),
                      QStringLiteral("Tipo de Baixa Pagar não localizado ou não permitido para operação!")));
    return v;
}

std::vector<TDefinicaoRegra> RegrasDevolucao()
{
    // The rule hides the complete lookup, so the label, edit, button and description text are
    // named one by one; a part left out would remain on the page by itself. The edit appears as
    // DBEdit23 because D1 names it explicitly.
    const QStringList alvos{QStringLiteral("lbBaixaDevolucao"), QStringLiteral("DBEdit23"),
                            QStringLiteral("btBaixaDevolucao"), QStringLiteral("txBaixaDevolucao")};
    return {{QStringLiteral("V1"), QStringLiteral("cbAbatimentoTituloDevolucao"), TTipoRegra::Visivel, alvos, {}, false}};
}

std::vector<TDefinicaoControle> ControlesCertificado()
{
    // A single page with no lookups and no rules: a group heading followed by plain edits and
    // boxes. The title constant must match the entry of the same name in AbasSuperiores.
    const QString c = QStringLiteral("Certificado Inspeção Sanitária");
    return {
        TDefinicaoControle{TTipoControle::Grupo, c, QStringLiteral("gbImpressaoCertificado"), {}, QStringLiteral("Parâmetros de Impressão"), {}, {}, 1, {}},
        Edit(c, QStringLiteral("edSerieCertificado"), QStringLiteral("SERIE_CERTIFICADO"), QStringLiteral("Série Certificado")),
        Edit(c, QStringLiteral("edGrausCertificado"), QStringLiteral("GRAUS_CERTIFICADO"), QStringLiteral("Graus")),
        Edit(c, QStringLiteral("edViasCertificado"), QStringLiteral("VIAS_CERTIFICADO"), QStringLiteral("Nº de Vias")),
        Check(c, QStringLiteral("cbInformarNumeroSif"), QStringLiteral("INFORMAR_NUMERO_SIF"), QStringLiteral("Informar número SIF")),
        Check(c, QStringLiteral("cbImpDtProdValTpConservacao"), QStringLiteral("IMP_DT_PROD_VAL_TP_CONSERVACAO"), QStringLiteral("Imprimir Data Produção / Validade Separada por Tipo de Conservação")),
    };
}

// ---- Recepção de Produtos ---------------------------------------------------------------------------

namespace {

// Page paths of the receiving tab. kRecPerm is used by ControlesRecepcao for the shelf-life box
// and by GradesRecepcao for its user grid, which places the permission list on the same page as
// the box it belongs to.
const QString kRecGeral = QStringLiteral("Recepção de Produtos|Geral");
const QString kRecDev = QStringLiteral("Recepção de Produtos|Devolução Entrada Física");
const QString kRecPerm = QStringLiteral("Recepção de Produtos|Permissões");

// A layout of the label exports: must exist and be active; the code stays in every case.
void VerificaLayout(TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv)
{
    // The columns are read from the lookup's own definition, which lets one function serve R2, R3
    // and R4. Three results are possible: blank text empties the description, a missing or
    // inactive layout empties it and refuses, and an active one stores it.
    const QString desc = campo.Spec->ColunaDescricao;
    const QString texto = campo.Edit->Text();
    // The text is trimmed for the test, so an edit with nothing but spaces counts as empty. In
    // this case there is no refusal, because leaving the layout open is allowed.
    if (texto.trimmed().isEmpty()) {
        TConstrutorAbas::Grava(reg, desc, QVariant());
        return;
    }
    const QVariant codigo = reg->FieldByName(campo.Spec->ColunaCodigo)->Value();
    const QVariant d = sv.BuscaValorCampo(QStringLiteral("MIRVO_VEN.LAYOUT_EXP"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("ID_LAYOUT_EXP"), codigo, QString());
    // Existence is tested before activity so that the user is told which of the two went wrong.
    // The typed text, not the number read from the record, is what the message shows.
    if (d.isNull()) {
        TConstrutorAbas::Grava(reg, desc, QVariant());
        TConstrutorAbas::Recusa(campo, QStringLiteral("Layout (%1) inexistente! Por favor, verifique!").arg(texto), mtError);
    }
    // Activity comes from a separate function, since the search above has no condition on ATIVO
    // and thus also finds inactive layouts. The description goes in at the very end, when both
    // tests have passed.
    if (LayoutExpAtivo(reg->FieldByName(campo.Spec->ColunaCodigo)->AsFloat()) == 0) {
        TConstrutorAbas::Grava(reg, desc, QVariant());
        TConstrutorAbas::Recusa(campo, QStringLiteral("O Layout (%1) encontra-se inativo! Por favor, verifique! ").arg(texto), mtError);
    }
    TConstrutorAbas::Grava(reg, desc, d);
}

// Sector and block reason: by code, active (and for the reason of the block kind); the row's
// id is kept with its description.
void VerificaCadastroPcp(TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv, const QString &tabela,
                         const QString &chave, const QString &id, const QString &colunaDesc,
                         const QString &colunaId, const QString &nome, bool exigeTipoBloqueio)
{
    // Outside edit and insert there is nothing to check: the exit also runs when the user just
    // passes through the field, and the code below writes to the record. This test has to stay
    // ahead of limpa for that reason.
    if (reg->State() != dsEdit && reg->State() != dsInsert)
        return;
    // Empties the description and the hidden id together. The typed code is left out, so a refused
    // sector or reason stays visible for correction.
    auto limpa = [&] {
        TConstrutorAbas::Grava(reg, colunaDesc, QVariant());
        TConstrutorAbas::Grava(reg, colunaId, QVariant());
    };
    // The code is taken from the record and not from the edit, under the column named by the
    // lookup, so sector and block reason use the same line.
    const QString codigo = reg->FieldByName(campo.Spec->ColunaCodigo)->AsString();
    if (codigo.isEmpty()) {
        limpa();
        return;
    }
    TQuery q;
    q.SetDatabase(sv.Conexao);
    // Table and column names are inserted as text and must be constants of the callers; the code
    // itself is a parameter. For the sector it reads "SELECT ID_SETOR_INDUSTRIA, DESCRICAO,
    // COALESCE(ATIVO, 0) ATIVO FROM MIRVO_PCP.SETOR_INDUSTRIA WHERE CODIGO_SETOR = :CODIGO". An
    // empty ATIVO is thereby read as 0, inactive. TIPO is selected for the block reason alone.
    q.SetSQL({QStringLiteral("SELECT %1, DESCRICAO, COALESCE(ATIVO, 0) ATIVO%2 FROM %3 WHERE %4 = :CODIGO")
                  .arg(id, exigeTipoBloqueio ? QStringLiteral(", TIPO") : QString(), tabela, chave)});
    q.ParamByName(QStringLiteral("CODIGO"))->SetValue(codigo);
    q.Open();
    QString falha;
    const QString descricao = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("DESCRICAO"))->AsString();
    // The order of the tests matters. The later ones read fields of the row, so an empty result
    // must be caught first, and TIPO may be read only when exigeTipoBloqueio is set, because
    // otherwise it is not in the statement. The first failure decides the message.
    if (q.IsEmpty())
        falha = QStringLiteral("%1 inválido ou não cadastrado.").arg(nome);
    else if (q.FieldByName(QStringLiteral("ATIVO"))->AsInteger() == 0)
        falha = QStringLiteral("%1 %2 inativo no sistema.").arg(nome, descricao);
    else if (exigeTipoBloqueio && q.FieldByName(QStringLiteral("TIPO"))->AsString() != QLatin1String("B"))
        falha = QStringLiteral("%1 %2 não é do tipo de Bloqueio.").arg(nome, descricao);
    // One place handles the three failures: it empties description and id, then refuses. The two
    // writes below rely on Recusa not coming back, as they read from a row that does not exist
    // when the code was not found.
    if (!falha.isEmpty()) {
        limpa();
        TConstrutorAbas::Recusa(campo, falha);
    }
    TConstrutorAbas::Grava(reg, colunaDesc, descricao);
    // Reads the id from the query's row, so this line must run while q is still open. The column
    // has the name given in id there, while the record's column is given separately in colunaId.
    TConstrutorAbas::Grava(reg, colunaId, q.FieldByName(id)->Value());
}

TDefinicaoPesquisa Layout(const QString &id, const QString &nome, const QString &nomeEdit, const QString &titulo,
                     const QString &coluna, const QString &descricao, bool somenteHabilitado)
{
    // Shared shape of the label layouts. The list offers active layouts, and VerificaLayout
    // applies the same demand to typed ones. nomeEdit may be empty, as for R4, in which case the
    // edit is named after the lookup.
    TDefinicaoPesquisa s = PesquisaBase(id, nome, nomeEdit, QString(), titulo, coluna, descricao, 2, 1);
    s.SqlPesquisa = Fixo(QStringLiteral("SELECT ID_LAYOUT_EXP Código, DESCRICAO Descrição\n"
                                        "  FROM MIRVO_VEN.LAYOUT_EXP\n"
                                        " WHERE ATIVO = 1"));
    s.SomenteBotaoHabilitado = somenteHabilitado;
    // A plain function is enough here because it finds the columns through campo.Spec and needs
    // nothing captured. It follows that ColunaCodigo and ColunaDescricao have to be set correctly
    // in the definition above.
    s.SaidaPropria = VerificaLayout;
    return s;
}

}  // namespace

std::vector<TDefinicaoControle> ControlesRecepcao()
{
    // The list is started as a vector, not returned at once, because the requested-field pairs are
    // appended from a table and further pages come after them. cbTaraRecepcao passes "P" and "B"
    // as its values, in the place where a radio group lists its stored codes. gbCamposSolicitados
    // must stay last here, so that it stands right before the pairs.
    std::vector<TDefinicaoControle> v{
        TDefinicaoControle{TTipoControle::Check, kRecGeral, QStringLiteral("cbTaraRecepcao"), QStringLiteral("TARA_RECEPCAO"),
                      QStringLiteral("Utiliza Tara na Recepção"), {}, {QStringLiteral("P"), QStringLiteral("B")}, 1, {}},
        Check(kRecGeral, QStringLiteral("cbObrigatorioOrdemCompra"), QStringLiteral("OBRIGATORIO_ORDEM_COMPRA"), QStringLiteral("Obrigatório informar Ordem de Compra nas Entradas")),
        Check(kRecGeral, QStringLiteral("cbObrigatorioDocumento"), QStringLiteral("OBRIGATORIO_DOCUMENTO"), QStringLiteral("Obrigatório existir Documento Fiscal Cadastrado")),
        Check(kRecGeral, QStringLiteral("cbScannerRecepcao"), QStringLiteral("SCANNER_RECEPCAO"), QStringLiteral("Utiliza Scanner Serial")),
        Check(kRecGeral, QStringLiteral("cbSolicitaPlaca"), QStringLiteral("SOLICITA_PLACA_RECEPCAO"), QStringLiteral("Solicita Placa do Caminhão")),
        Check(kRecGeral, QStringLiteral("cbArredondaPesoGancheira"), QStringLiteral("ARREDONDA_PESO_GANCHEIRA"), QStringLiteral("Arredonda Peso das Gancheiras")),
        Check(kRecGeral, QStringLiteral("cbPalletizaAutomatico"), QStringLiteral("PALLETIZA_AUTOMATICO_RECEPCAO"), QStringLiteral("Palletizar automaticamente produtos de Linhas que obrigam Palletização")),
        Pesq(kRecGeral, QStringLiteral("R1")),
        Pesq(kRecGeral, QStringLiteral("R2")),
        Pesq(kRecGeral, QStringLiteral("R3")),
        Pesq(kRecGeral, QStringLiteral("R4")),
        Check(kRecGeral, QStringLiteral("cbLeituraEtqFornecedor"), QStringLiteral("UTILIZA_LEITURA_ETQ_FORNECEDOR"), QStringLiteral("Utiliza Leitura de Etiqueta de Fornecedor")),
        Check(kRecGeral, QStringLiteral("cbConfirmarPesoTransferencia"), QStringLiteral("CONFIRMAR_PESO_TRANSFERENCIA"), QStringLiteral("Utilizar Confirmação de Peso na Transferência de Produtos Tendal")),
        Check(kRecGeral, QStringLiteral("cbSolicitaPecuarista"), QStringLiteral("SOLICITA_PECUARISTA_RECEPCAO"), QStringLiteral("Solicita Pecuarista na Recepção de Compra de Produtos")),
        Check(kRecGeral, QStringLiteral("cbObrigInfTransp"), QStringLiteral("OBRIG_INF_TRANSP_RECEPCAO"), QStringLiteral("Obrigatório Informar Transportadora")),
        Check(kRecGeral, QStringLiteral("cbValidaDocRecTransf"), QStringLiteral("VALIDA_DOC_REC_TRANSF_PRODUTO"), QStringLiteral("Validar Documento de acordo com a Consistência Entrada Produto")),
        Check(kRecGeral, QStringLiteral("cbUtilizaAlmoxPadraoRecepcao"), QStringLiteral("UTILIZA_ALMOX_PADRAO_RECEPCAO"), QStringLiteral("Utiliza Almoxarifado Padrão")),
        Pesq(kRecGeral, QStringLiteral("R5")),
        Check(kRecGeral, QStringLiteral("cbTransfProdRastreado"), QStringLiteral("UTILIZA_TRANSF_PROD_RASTREADO"), QStringLiteral("Utiliza Transferência de Produtos Rastreados")),
        Check(kRecGeral, QStringLiteral("cbDataBoletimAtual"), QStringLiteral("DATA_BOLETIM_OCORRENCIA_ATUAL"), QStringLiteral("Utlilizar Data Atual no Boletim Ocorrência e não Permiitr Alterar")),
        Check(kRecGeral, QStringLiteral("cbLiberarOrSemChave"), QStringLiteral("PERMIT_LIBERAR_OR_SEM_CHAVE_NF"), QStringLiteral("Permitir criar e liberar Ordem de Recebimento sem chave de acesso informada")),
        Check(kRecGeral, QStringLiteral("cbRecProdPesoPadrao"), QStringLiteral("PERMITE_REC_PROD_PESO_PADRAO"), QStringLiteral("Permitir receber produto com \"Peso Padrão\" por peso livre")),
        TDefinicaoControle{TTipoControle::Grupo, kRecGeral, QStringLiteral("gbCamposSolicitados"), {}, QStringLiteral("Campos Solicitados"), {}, {}, 1, {}},
    };
    // One row per requested field: its caption, the part used in control names, the column that
    // says it is used and the column that says it is compulsory. The columns do not follow a
    // single pattern (see the SIF row), so they are written out rather than composed.
    const struct {
        const char *item, *nome, *usa, *obriga;
    } campos[] = {
        {"Data Abate", "DataAbate", "UTILIZA_DATA_ABATE_RECEPCAO", "OBRIGA_DATA_ABATE_RECEPCAO"},
        {"Data Produção", "DataProducao", "UTILIZA_DATA_PRODUCAO_RECEPCAO", "OBRIGA_DATA_PRODUCAO_RECEPCAO"},
        {"Data Validade", "DataValidade", "UTILIZA_DATA_VALIDADE_RECEPCAO", "OBRIGA_DATA_VALIDADE_RECEPCAO"},
        {"Número Lote", "NumeroLote", "UTILIZA_NUMERO_LOTE_RECEPCAO", "OBRIGA_NUMERO_LOTE_RECEPCAO"},
        {"SIF", "Sif", "SOLICITA_SIF_COMPRA_PRODUTOS", "OBRIGA_SIF_COMPRA_PRODUTOS"},
        {"Qtde Peças", "QtdePecas", "UTILIZA_QTDE_PECAS_RECEPCAO", "OBRIGA_QTDE_PECAS_RECEPCAO"},
    };
    // Each row yields a box and a radio group. The row "Sif" gives cbUtilizaSif on
    // SOLICITA_SIF_COMPRA_PRODUTOS and rgObrigaSif on OBRIGA_SIF_COMPRA_PRODUTOS, the latter
    // storing "1" for yes and "0" for no. The caption is read as UTF-8 because it carries accents;
    // the names are plain ASCII.
    for (const auto &c : campos) {
        v.push_back(Check(kRecGeral, QStringLiteral("cbUtiliza") + QString::fromLatin1(c.nome), QString::fromLatin1(c.usa), QString::fromUtf8(c.item)));
        v.push_back(Radio(kRecGeral, QStringLiteral("rgObriga") + QString::fromLatin1(c.nome), QString::fromLatin1(c.obriga),
                          QStringLiteral("Obrigatório"), {QStringLiteral("Sim"), QStringLiteral("Não")}, {QStringLiteral("1"), QStringLiteral("0")}, 2));
    }
    // From here on the entries belong to other pages than the vector's first part, so they could
    // not have been put ahead of the loop without changing nothing but readability. R7 and R8
    // follow cbAtivaBloqueioDevolucao, the box whose rule RP4 switches them.
    v.push_back(Pesq(kRecDev, QStringLiteral("R6")));
    v.push_back(Check(kRecDev, QStringLiteral("cbFormaDevolucaoPallet"), QStringLiteral("FORMA_DEVOLUCAO_PALLET"), QStringLiteral("Utiliza Forma Devolução Pallet")));
    v.push_back(Radio(kRecDev, QStringLiteral("rgMontarPalletDevolucao"), QStringLiteral("MONTAR_PALLET_DEVOLUCAO"), QString(),
                      {QStringLiteral("Reutiliza Pallet Expedido"), QStringLiteral("Montar Novo Pallet")}, {QStringLiteral("0"), QStringLiteral("1")}, 2));
    v.push_back(Check(kRecDev, QStringLiteral("cbAtivaBloqueioDevolucao"), QStringLiteral("ATIVA_BLOQUEIO_DEVOLUCAO"), QStringLiteral("Ativa Bloqueio Automático de Etiquetas Recepcionadas por Devolução")));
    v.push_back(Pesq(kRecDev, QStringLiteral("R7")));
    v.push_back(Pesq(kRecDev, QStringLiteral("R8")));
    v.push_back(Check(kRecPerm, QStringLiteral("cbUtilizaControleVida"), QStringLiteral("UTILIZA_CONTROLE_VIDA_RECEP"), QStringLiteral("Utiliza Controle de Vida do Produto")));
    return v;
}

std::vector<TDefinicaoPesquisa> PesquisasRecepcao()
{
    std::vector<TDefinicaoPesquisa> v;
    TDefinicaoPesquisa p;
    // There is no ColunaDescricao, because a pallet has no text of its own to store; the id is all
    // the record keeps. The parts are reached as lbPallet, edPallet and btPallet, the names rule
    // RP1 uses.
    p.Id = QStringLiteral("R1");
    p.Nome = QStringLiteral("Pallet");
    p.Titulo = QStringLiteral("Pallet");
    p.ColunaCodigo = QStringLiteral("ID_PALLET_RECEPCAO_PRODUTO");
    // The order join is a left join, so pallets without a sales order are listed too, with an
    // empty Ordem_Venda, as joining text to NULL gives NULL. The order number is padded to eight
    // digits: 123 is shown as 00000123. A situation other than I, E or C comes out empty, since
    // that CASE has no ELSE. The box count is taken by a subquery for each pallet.
    p.SqlPesquisa = Fixo(QStringLiteral(
        "SELECT P.ID_PALLET N_Pallet,\n"
        "       CASE WHEN P.TIPO = 'M' THEN 'Misto' ELSE 'Normal' END Tipo_Pallet,\n"
        "       CASE P.SITUACAO WHEN 'I' THEN 'IMCOMPLETO' WHEN 'E' THEN 'ENCERRADO' WHEN 'C' THEN 'COMPLETO' END Situação,\n"
        "       LPAD(O.NUMERO_ORDEM_VENDA::text, 8, '0') || ' - ' || O.DESCRICAO Ordem_Venda,\n"
        "       (SELECT COUNT(*) FROM MIRVO_PCP.LOTE_ENTRADA L WHERE L.ID_PALLET = P.ID_PALLET) Qtd_Caixas_Palletizadas\n"
        "  FROM MIRVO_PCP.PALLET P\n"
        "  LEFT JOIN MIRVO_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = P.ID_ORDEM_VENDA\n"
        " ORDER BY P.SITUACAO"));
    p.ColunaPadrao = 2;
    p.OperadorPadrao = 1;
    p.SomenteBotaoHabilitado = true;
    // An unknown pallet is reported but kept: the exit goes on.
    p.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        if (campo.Edit->Text().trimmed().isEmpty())
            return;
        // The search asks for the key column itself, because all that matters is whether a row
        // exists. The null answer leads to a warning and nothing else: neither the code nor
        // another column is changed.
        const QVariant id = reg->FieldByName(QStringLiteral("ID_PALLET_RECEPCAO_PRODUTO"))->Value();
        if (sv.BuscaValorCampo(QStringLiteral("MIRVO_PCP.PALLET"), QStringLiteral("ID_PALLET"), QStringLiteral("ID_PALLET"), id, QString()).isNull())
            MessageBox(QStringLiteral("Pallet informado \"%1\" não encontrado!").arg(campo.Edit->Text()),
                       QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
    };
    v.push_back(p);
    v.push_back(Layout(QStringLiteral("R2"), QStringLiteral("LayoutTesteira"), QStringLiteral("dbLayoutTesteira"), QStringLiteral("Layout Testeira"),
                       QStringLiteral("ID_LAYOUT_TESTEIRA_RECEPCAO"), QStringLiteral("DESCRICAO_LAYOUT_TST_RECEPCAO"), true));
    v.push_back(Layout(QStringLiteral("R3"), QStringLiteral("LayoutTendal"), QStringLiteral("dbLayoutTendal"), QStringLiteral("Layout Tendal"),
                       QStringLiteral("ID_LAYOUT_TENDAL_RECEPCAO"), QStringLiteral("DESCRICAO_LAYOUT_TND_RECEPCAO"), true));
    v.push_back(Layout(QStringLiteral("R4"), QStringLiteral("LayoutEtiquetaLote"), QString(), QStringLiteral("Layout Etiqueta Lote"),
                       QStringLiteral("ID_LAYOUT_ETIQUETA_LOTE_RECEP"), QStringLiteral("DESC_LAYOUT_ETQ_LOTE_RECEP"), false));

    // Shared shape of the two warehouse lookups. daEmpresa decides whether the list is held to the
    // record's company: R5 passes true and R6 passes false, so goods can be returned to a
    // warehouse of another company.
    auto almox = [](const QString &id, const QString &nome, const QString &coluna, const QString &descricao, bool daEmpresa) {
        TDefinicaoPesquisa a;
        a.Id = id;
        a.Nome = nome;
        a.Titulo = QStringLiteral("Almoxarifado");
        a.ColunaCodigo = coluna;
        a.ColunaDescricao = descricao;
        // daEmpresa is captured by value because this function outlives the helper's call. The
        // record is read at the time of the search.
        a.SqlPesquisa = [daEmpresa](TDataSet *reg) {
            QString sql = QStringLiteral("SELECT CODIGO_ALMOXARIFADO Código, NOME Almoxarifado\n"
                                         "  FROM MIRVO_MAT.V_ALMOXARIFADO");
            // A row with no company gets the unfiltered list. This differs from the statements
            // that always insert Empresa, where an empty company turns into NULL and leaves the
            // list empty.
            if (daEmpresa && !reg->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->IsNull())
                sql += QStringLiteral("\n WHERE CODIGO_EMPRESA = ") + Empresa(reg);
            return sql;
        };
        a.ColunaPadrao = 2;
        a.OperadorPadrao = 1;
        a.SomenteBotaoHabilitado = daEmpresa;
        a.Saida = TTipoSaida::Verifica;
        a.Tabela = QStringLiteral("MIRVO_MAT.V_ALMOXARIFADO");
        a.Coluna = QStringLiteral("NOME");
        a.ColunaChave = QStringLiteral("CODIGO_ALMOXARIFADO");
        a.Mensagem = QStringLiteral("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ");
        a.TipoMensagem = mtError;
        a.LimpaCodigo = true;
        return a;
    };
    // Starts from the common warehouse definition and replaces its exit by one that knows the
    // company. The message set by almox is still needed, because that exit takes its text from
    // campo.Spec.
    TDefinicaoPesquisa padrao = almox(QStringLiteral("R5"), QStringLiteral("AlmoxarifadoPadraoRecepcao"),
                                 QStringLiteral("ALMOXARIFADO_PADRAO_RECEPCAO"), QStringLiteral("DESCRICAO_ALMOX_DEFAULT"), true);
    // Only the record's company's warehouse passes.
    padrao.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        if (campo.Edit->Text().isEmpty()) {
            TConstrutorAbas::Grava(reg, QStringLiteral("DESCRICAO_ALMOX_DEFAULT"), QVariant());
            return;
        }
        // The company goes into the condition, so a warehouse of another company is treated as not
        // found even though its number exists. For company 3 the condition reads "CODIGO_EMPRESA =
        // 3".
        const QVariant d = sv.BuscaValorCampo(QStringLiteral("MIRVO_MAT.V_ALMOXARIFADO"), QStringLiteral("NOME"),
                                              QStringLiteral("CODIGO_ALMOXARIFADO"),
                                              reg->FieldByName(QStringLiteral("ALMOXARIFADO_PADRAO_RECEPCAO"))->Value(),
                                              QStringLiteral("CODIGO_EMPRESA = ") + Empresa(reg));
        // On failure the description and the code are both emptied before the refusal, so a
        // foreign warehouse number cannot be saved by leaving the page afterwards. A warehouse
        // that passes gets its name stored in the last line.
        if (d.isNull()) {
            TConstrutorAbas::Grava(reg, QStringLiteral("DESCRICAO_ALMOX_DEFAULT"), QVariant());
            TConstrutorAbas::Grava(reg, QStringLiteral("ALMOXARIFADO_PADRAO_RECEPCAO"), QVariant());
            TConstrutorAbas::Recusa(campo, campo.Spec->Mensagem, mtError);
        }
        TConstrutorAbas::Grava(reg, QStringLiteral("DESCRICAO_ALMOX_DEFAULT"), d);
    };
    v.push_back(padrao);
    v.push_back(almox(QStringLiteral("R6"), QStringLiteral("AlmoxarifadoDevolucao"), QStringLiteral("ALMOXARIFADO_DEVOLUCAO"),
                      QStringLiteral("NOME_ALMOXARIFADO_DEVOLUCAO"), false));

    // The edit has an explicit name, Edit_CodigoSetor, while the button keeps the derived
    // btCodigoSetor. Rule RP4 lists both spellings. CODIGO_SETOR is the typed code; the record's
    // lasting reference is ID_SETOR_INDUSTRIA, written by the exit.
    TDefinicaoPesquisa setor = PesquisaBase(QStringLiteral("R7"), QStringLiteral("CodigoSetor"), QStringLiteral("Edit_CodigoSetor"),
                                            QString(), QStringLiteral("Setor Responsável"), QStringLiteral("CODIGO_SETOR"),
                                            QStringLiteral("DESCRICAO_SETOR"), 2, 3);
    setor.SqlPesquisa = Fixo(QStringLiteral("SELECT CODIGO_SETOR Código, DESCRICAO Descrição\n"
                                            "  FROM MIRVO_PCP.SETOR_INDUSTRIA\n"
                                            " WHERE ATIVO = 1\n"
                                            " ORDER BY CODIGO_SETOR"));
    // ID_SETOR_INDUSTRIA is passed twice because the column has that name in the sector table and
    // in the record. The false at the end leaves the TIPO test out, as the sector statement does
    // not select that column.
    setor.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        VerificaCadastroPcp(campo, reg, sv, QStringLiteral("MIRVO_PCP.SETOR_INDUSTRIA"), QStringLiteral("CODIGO_SETOR"),
                            QStringLiteral("ID_SETOR_INDUSTRIA"), QStringLiteral("DESCRICAO_SETOR"),
                            QStringLiteral("ID_SETOR_INDUSTRIA"), QStringLiteral("Setor Responsável"), false);
    };
    v.push_back(setor);
    // A copy of the sector lookup, which saves repeating the search defaults. Id, names, title,
    // columns, statement and exit are replaced below; a line forgotten there would silently leave
    // the sector's value in place, for example its exit checking reasons against the sector table.
    TDefinicaoPesquisa motivo = setor;
    motivo.Id = QStringLiteral("R8");
    motivo.Nome = QStringLiteral("CodigoMotivoBloqueio");
    motivo.NomeEdit = QStringLiteral("Edt_CodigoMotivoBloqueio");
    motivo.Titulo = QStringLiteral("Motivo Bloqueio");
    motivo.ColunaCodigo = QStringLiteral("CODIGO_MOTIVO_BLOQUEIO");
    motivo.ColunaDescricao = QStringLiteral("DESCRICAO_MOTIVO");
    motivo.SqlPesquisa = Fixo(QStringLiteral("SELECT CODIGO_MOTIVO_BLOQUEIO Código, DESCRICAO Descrição\n"
                                             "  FROM MIRVO_PCP.MOTIVO_BLOQUEIO\n"
                                             " WHERE ATIVO = 1\n"
                                             "   AND TIPO = 'B'\n"
                                             " ORDER BY CODIGO_MOTIVO_BLOQUEIO"));
    // The true demands TIPO = 'B' of a typed reason, the same test the list above makes. Reasons
    // of another type therefore cannot be picked and are turned down when typed, with a message of
    // their own.
    motivo.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        VerificaCadastroPcp(campo, reg, sv, QStringLiteral("MIRVO_PCP.MOTIVO_BLOQUEIO"), QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"),
                            QStringLiteral("ID_MOTIVO_BLOQUEIO"), QStringLiteral("DESCRICAO_MOTIVO"),
                            QStringLiteral("ID_MOTIVO_BLOQUEIO"), QStringLiteral("Motivo Bloqueio"), true);
    };
    v.push_back(motivo);
    return v;
}

std::vector<TDefinicaoRegra> RegrasRecepcao()
{
    // Target names depend on how the lookup was defined. RP1 and RP2 use the derived form (lb, ed,
    // bt plus the lookup's name); RP4 mixes explicit edit names with derived button names. RP2
    // also lists the warehouse code and its description, the record columns that belong to the
    // box.
    return {
        {QStringLiteral("RP1"), QStringLiteral("cbPalletizaAutomatico"), TTipoRegra::Habilita,
         {QStringLiteral("lbPallet"), QStringLiteral("edPallet"), QStringLiteral("btPallet")}, {}, false},
        {QStringLiteral("RP2"), QStringLiteral("cbUtilizaAlmoxPadraoRecepcao"), TTipoRegra::Habilita,
         {QStringLiteral("lbAlmoxarifadoPadraoRecepcao"), QStringLiteral("edAlmoxarifadoPadraoRecepcao"), QStringLiteral("btAlmoxarifadoPadraoRecepcao")},
         {QStringLiteral("ALMOXARIFADO_PADRAO_RECEPCAO"), QStringLiteral("DESCRICAO_ALMOX_DEFAULT")}, false},
        {QStringLiteral("RP3"), QStringLiteral("cbFormaDevolucaoPallet"), TTipoRegra::Habilita,
         {QStringLiteral("rgMontarPalletDevolucao")}, {}, false},
        {QStringLiteral("RP4"), QStringLiteral("cbAtivaBloqueioDevolucao"), TTipoRegra::HabilitaCor,
         {QStringLiteral("Edit_CodigoSetor"), QStringLiteral("btCodigoSetor"), QStringLiteral("Edt_CodigoMotivoBloqueio"),
          QStringLiteral("btCodigoMotivoBloqueio")}, {}, false},
    };
}

std::vector<TDefinicaoGradeUsuario> GradesRecepcao()
{
    // A single grid, on the page of the box cbUtilizaControleVida. JuntaParametros and ExigeChave
    // are turned off as in the delivery-date grid, although key column and sequence are given.
    TDefinicaoGradeUsuario g;
    g.Id = QStringLiteral("RG1");
    g.Nome = QStringLiteral("ControleVida");
    g.Pagina = kRecPerm;
    g.Titulo = QStringLiteral("Usuário com permissão para recepcionar produtos com mais de 1/3 vida decorrido");
    g.Tabela = QStringLiteral("MIRVO_VEN.PERMISSAO_CONTROLE_VIDA_RECEP");
    g.ColunaChave = QStringLiteral("ID_PERMIS_CONTROLE_VIDA_RECEP");
    g.Sequencia = QStringLiteral("MIRVO_VEN.SQ_PERMIS_CONTROLE_VIDA_RECEP");
    g.JuntaParametros = false;
    g.ExigeChave = false;
    return {g};
}

// ---- Integração -----------------------------------------------------------------------------------

namespace {

// Page paths of the integration tab. The monitoring page has further pages below it, one for each
// tracking system, whose paths ControlesIntegracao builds from kIntMon.
const QString kIntRot = QStringLiteral("Integração|Sistema de Roteirização");
const QString kIntMon = QStringLiteral("Integração|Sistema Monitoramento");
const QString kIntSafe = QStringLiteral("Integração|Safe Trace - Garantia Procedência");
const QString kIntJcom = QStringLiteral("Integração|JCOM");
const QString kIntMulti = QStringLiteral("Integração|Multi CTe");

// The exits of the Multi CTe page ask this first, since they run on mere passage through a field
// as well and would otherwise write to a row that is only being viewed.
bool EmEdicao(TDataSet *reg)
{
    return reg->State() == dsEdit || reg->State() == dsInsert;
}

// The ledger-account rule of the Multi CTe account: the session company's (or its head
// office's) active, financial, leaf accounts.
const QString kContasMultiCte = QStringLiteral(
    "  FROM MIRVO_FIS.CONTA_CONTABIL C\n"
    " WHERE C.ATIVA = 1\n"
    "   AND C.VISIVEL_FINANCEIRO = 1\n"
    "   AND (C.CODIGO_EMPRESA = MIRVO.PKG_MIRVO__GET_EMPRESA()\n"
    "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM MIRVO_FIS.FILIAL F\n"
    "                                 WHERE F.CODIGO_EMPRESA_FILIAL = MIRVO.PKG_MIRVO__GET_EMPRESA()))\n"
    "   AND MIRVO_FIS.PKG_CONTA_CONTABIL__POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0");

// Shared shape of the API lookups of this tab. The description column differs per use, yet I2 and
// I6 name the same pair of columns and so edit one value from two pages. M1 starts from this shape
// and replaces its statement and exit.
TDefinicaoPesquisa Api(const QString &id, const QString &nome, const QString &titulo, const QString &coluna,
                  const QString &descricao)
{
    return PesquisaDescrita(id, nome, QString(), QString(), titulo, coluna, descricao,
                            QStringLiteral("SELECT ID_INTEGRACAO_API Código, NOME Nome\n"
                                           "  FROM MIRVO_MAT.INTEGRACAO_API\n"
                                           " ORDER BY NOME"),
                            2, 1, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_MAT.INTEGRACAO_API"), QStringLiteral("NOME"),
                            QStringLiteral("ID_INTEGRACAO_API"));
}

// Multi CTe lookups check only while the record is being edited; an empty edit empties the
// description. True when there is a typed code to check.
bool CodigoMultiCteAVerificar(TCampoPesquisa &campo, TDataSet *reg)
{
    // The state is tested before the text, because the branch for an empty edit writes to the
    // record. In the other order, passing through an empty field of a row not being edited would
    // attempt a write.
    if (!EmEdicao(reg))
        return false;
    if (campo.Edit->Text().isEmpty()) {
        TConstrutorAbas::Grava(reg, campo.Spec->ColunaDescricao, QVariant());
        return false;
    }
    return true;
}

void VerificaMultiCte(TCampoPesquisa &campo, TDataSet *reg, const QString &sql, const TParams &params,
                      const QString &mensagem)
{
    // Common check of the Multi CTe categories and account. The caller supplies a statement whose
    // first column is the description, together with its parameters; one row or more means the
    // code is good. On failure the description is emptied and the code stays for correction.
    if (!CodigoMultiCteAVerificar(campo, reg))
        return;
    const QString desc = campo.Spec->ColunaDescricao;
    TQuery q;
    // The module's connection is fetched here because this helper is not handed the editor's
    // services, unlike the exits that use sv.Conexao.
    q.SetDatabase(ConexaoModulo());
    q.SetSQLText(sql);
    // Copies the values by name, so each parameter in params must also occur in the statement. The
    // caller chooses the type when creating it: a number for the categories, text for the account.
    for (int i = 0; i < params.Count(); ++i)
        q.ParamByName(params.Items(i)->Name())->SetValue(params.Items(i)->Value());
    q.Open();
    // The description must be emptied before the refusal, since the last line of the function
    // counts on Recusa not returning. That line reads the first column of the first row and would
    // have none to read.
    if (q.IsEmpty()) {
        TConstrutorAbas::Grava(reg, desc, QVariant());
        TConstrutorAbas::Recusa(campo, mensagem);
    }
    TConstrutorAbas::Grava(reg, desc, q.Fields(0)->Value());
}

// The Multi CTe account's cost objects as a condition on MIRVO_GER.OBJETO_CUSTO: only when the
// account (by the account rule) has a cost centre and cost objects of its own; else none.
QString ObjetosDaContaMultiCte(TDataSet *reg)
{
    // Gives a text that starts with "AND", to be appended to a statement over
    // MIRVO_GER.OBJETO_CUSTO that already has a WHERE. An empty result means that no narrowing
    // applies, not that nothing is allowed, so the callers can append it without a test.
    TQuery q;
    q.SetDatabase(ConexaoModulo());
    // kContasMultiCte runs from FROM to the end of a WHERE, which is why a SELECT can go before it
    // and more conditions after it. An account number can occur in more than one of the permitted
    // companies; sorting by the account's code and taking one row makes the choice the same each
    // time.
    q.SetSQLText(QStringLiteral("SELECT C.CODIGO_CONTA_CONTABIL\n") + kContasMultiCte
                 + QStringLiteral("\n   AND C.CONTA = :CONTA\n"
                                  "   AND C.POSSUI_CENTRO_CUSTO = 1\n"
                                  "   AND EXISTS (SELECT 1 FROM MIRVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO O\n"
                                  "                WHERE O.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL)\n"
                                  " ORDER BY C.CODIGO_CONTA_CONTABIL LIMIT 1"));
    // Trimmed, as the click handler of M5 also does when it tests whether an account was given. An
    // account typed with a space behind it is thus found here too.
    q.ParamByName(QStringLiteral("CONTA"))->SetAsString(reg->FieldByName(QStringLiteral("MULTICTE_CONTA_CONTABIL"))->AsString().trimmed());
    q.Open();
    if (q.IsEmpty())
        return QString();
    // The account's key is written in fixed notation without decimals, so 42 gives "... WHERE
    // CODIGO_CONTA_CONTABIL = 42)". CODIGO_OBJETO_CUSTO carries no table name, so the statement it
    // is appended to must have exactly one column of that name.
    return QStringLiteral("\n   AND CODIGO_OBJETO_CUSTO IN (SELECT CODIGO_OBJETO_CUSTO FROM MIRVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO"
                          " WHERE CODIGO_CONTA_CONTABIL = %1)")
        .arg(QString::number(q.Fields(0)->AsFloat(), 'f', 0));
}

}  // namespace

// The codes and descriptions of the Multi CTe page in one list, which rule IM1 uses as its record
// columns. The switch ATIVAR_INTEGRACAO_MULTI_CTE is not among them. A field added to the page
// needs its column here, or the rule will not take it into account.
QStringList ColunasMultiCTe()
{
    return {QStringLiteral("CODIGO_FILIAL_INTEG_MULTI_CTE"), QStringLiteral("ID_INTEGRACAO_API_MULTI_CTE"),
            QStringLiteral("DESC_INTEGRACAO_API_MULTI_CTE"), QStringLiteral("DESCR_CATEGORIA_CTE_COMPL"),
            QStringLiteral("DESCR_CATEGORIA_CTE"), QStringLiteral("MULTICTE_CATEGORIA"),
            QStringLiteral("MULTICTE_COMP_CATEGORIA"), QStringLiteral("MULTICTE_CONTA_CONTABIL"),
            QStringLiteral("MULTICTE_OBJETO_CUSTO"), QStringLiteral("DESCR_CONTA_CONTABIL_MC"),
            QStringLiteral("DESCR_OBJETO_CUSTO_MC")};
}

std::vector<TDefinicaoControle> ControlesIntegracao()
{
    // Takes the codes first and the texts second, whereas the structure wants the texts (items)
    // first and the codes (values) second; the helper swaps them. In cbTipoMonitoramento "DIS" is
    // stored and "Distribuição" is shown. As with radio groups, the lists must run in parallel.
    auto lista = [](const QString &pagina, const QString &nome, const QString &coluna, const QString &titulo,
                    const QStringList &codigos, const QStringList &textos) {
        return TDefinicaoControle{TTipoControle::Lista, pagina, nome, coluna, titulo, textos, codigos, 1, {}};
    };
    // Built like a plain edit except for its kind, Senha. It is used for the web service passwords
    // of this tab, so that they do not appear as ordinary edits.
    auto senha = [](const QString &pagina, const QString &nome, const QString &coluna, const QString &titulo) {
        return TDefinicaoControle{TTipoControle::Senha, pagina, nome, coluna, titulo, {}, {}, 1, {}};
    };
    // One page below monitoring for each tracking system. "Ravex 1.0" and "Ravex 2.0" are separate
    // pages, the former with its own web service fields, the latter with nothing but the API
    // lookup I6.
    const QString ravex1 = kIntMon + QStringLiteral("|Ravex 1.0");
    const QString path = kIntMon + QStringLiteral("|PathFind");
    const QString traf = kIntMon + QStringLiteral("|Trafegus");
    const QString ravex2 = kIntMon + QStringLiteral("|Ravex 2.0");
    // The two layout lists use unrelated codes for the same product: "Ravex 2.0" is stored as "4"
    // in LAYOUT_EXPORTACAO_DADOS and as "X" in LAYOUT_INTEGRACAO. I2 on the routing page and I6 on
    // the Ravex 2.0 page edit the same API column. edCodigoPgrPadrao has the kind Digitos instead
    // of being a free edit.
    return {
        Radio(kIntRot, QStringLiteral("rgRoteirizarPedidos"), QStringLiteral("ROTEIRIZAR_PEDIDOS"), QStringLiteral("Roteirizar Pedidos"),
              {QStringLiteral("Faturados"), QStringLiteral("Aprovados")}, {QStringLiteral("F"), QStringLiteral("A")}, 2),
        Radio(kIntRot, QStringLiteral("rgRoteirizarPedidosFiltro"), QStringLiteral("ROTEIRIZAR_PEDIDOS_FILTRO"), QStringLiteral("Filtro Pedido"),
              {QStringLiteral("Data de Faturamento"), QStringLiteral("Data de Emissão"), QStringLiteral("Data de Entrega")},
              {QStringLiteral("F"), QStringLiteral("E"), QStringLiteral("T")}, 3),
        lista(kIntRot, QStringLiteral("cbLayoutExportacaoDados"), QStringLiteral("LAYOUT_EXPORTACAO_DADOS"), QStringLiteral("Layout Integração"),
              {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")},
              {QStringLiteral("Roteirizador"), QStringLiteral("Roteirizador Visilog"), QStringLiteral("Pathfind"), QStringLiteral("Ravex 2.0"), QStringLiteral("Roadnet")}),
        Edit(kIntRot, QStringLiteral("edCaminhoGravacaoArquivoExp"), QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP"), QStringLiteral("Caminho Arquivo Exportação")),
        Edit(kIntRot, QStringLiteral("edCaminhoImpPedRoteirizador"), QStringLiteral("CAMINHO_IMP_PED_ROTEIRIZADOR"), QStringLiteral("Caminho Arquivo Importação")),
        Edit(kIntRot, QStringLiteral("edUsuarioWsVisilog"), QStringLiteral("USUARIO_WS_VISILOG"), QStringLiteral("Usuário WebService")),
        senha(kIntRot, QStringLiteral("edSenhaWsVisilog"), QStringLiteral("SENHA_WS_VISILOG"), QStringLiteral("Senha WebService")),
        Pesq(kIntRot, QStringLiteral("I1")),
        Pesq(kIntRot, QStringLiteral("I2")),
        Edit(kIntRot, QStringLiteral("edIdEmpresaRavex"), QStringLiteral("ID_EMPRESA_RAVEX"), QStringLiteral("ID Empresa Ravex")),
        Edit(kIntRot, QStringLiteral("edIdEmbarcadorRavex"), QStringLiteral("ID_EMBARCADOR_RAVEX"), QStringLiteral("ID Embarcador Ravex")),
        Check(kIntRot, QStringLiteral("cbAtualizarCoordenadas"), QStringLiteral("ATUALIZAR_COORDENADAS_CLIENTE"), QStringLiteral("Atualizar Latitude e Longitude no cadastro de Clientes ao Importar Rotas")),
        Check(kIntRot, QStringLiteral("cbCrossDocking"), QStringLiteral("ROTEIRIZACAO_CROSSDOCKING"), QStringLiteral("Utiliza Cross Docking")),
        Check(kIntMon, QStringLiteral("cbMonitoramentoViagem"), QStringLiteral("UTILIZA_MONITORAMENTO_VIAGEM"), QStringLiteral("Utiliza Sistema de Monitoramento de Viagens")),
        lista(kIntMon, QStringLiteral("cbLayoutIntegracao"), QStringLiteral("LAYOUT_INTEGRACAO"), QStringLiteral("Layout Integração"),
              {QStringLiteral("R"), QStringLiteral("P"), QStringLiteral("T"), QStringLiteral("X")},
              {QStringLiteral("RAVEX 1.0"), QStringLiteral("PATHFIND"), QStringLiteral("TRAFEGUS"), QStringLiteral("Ravex 2.0")}),
        Edit(ravex1, QStringLiteral("edCaminhoExportacaoXml"), QStringLiteral("CAMINHO_EXPORTACAO_XML"), QStringLiteral("Caminho Arquivo Exportação")),
        Edit(ravex1, QStringLiteral("edTemperaturaMinima"), QStringLiteral("TEMPERATURA_MINIMA"), QStringLiteral("Temperatura Mínima")),
        Edit(ravex1, QStringLiteral("edTemperaturaMaxima"), QStringLiteral("TEMPERATURA_MAXIMA"), QStringLiteral("Temperatura Máxima")),
        Edit(ravex1, QStringLiteral("edCodigoCancelamento"), QStringLiteral("CODIGO_CANCELAMENTO"), QStringLiteral("Código Cancelamento")),
        lista(ravex1, QStringLiteral("cbTipoMonitoramento"), QStringLiteral("TIPO_MONITORAMENTO"), QStringLiteral("Tipo Monitoramento"),
              {QStringLiteral("DIS"), QStringLiteral("DRI"), QStringLiteral("TRF"), QStringLiteral("TRI"), QStringLiteral("GRI")},
              {QStringLiteral("Distribuição"), QStringLiteral("Distribuição com gerenciamento de risco"), QStringLiteral("Transfência"),
               QStringLiteral("Transferência com gerenciamento de risco"), QStringLiteral("Apenas gerenciamento de risco")}),
        TDefinicaoControle{TTipoControle::Grupo, ravex1, QStringLiteral("gbWebServiceRavex"), {}, QStringLiteral("Web Service"), {}, {}, 1, {}},
        Edit(ravex1, QStringLiteral("edWebServiceUsuario"), QStringLiteral("WEB_SERVICE_USUARIO"), QStringLiteral("Usuário")),
        senha(ravex1, QStringLiteral("edWebServiceSenha"), QStringLiteral("WEB_SERVICE_SENHA"), QStringLiteral("Senha")),
        Edit(ravex1, QStringLiteral("edWebServiceHost"), QStringLiteral("WEB_SERVICE_HOST"), QStringLiteral("Host")),
        Edit(ravex1, QStringLiteral("edWebServiceUrl"), QStringLiteral("WEB_SERVICE_URL"), QStringLiteral("URL")),
        Pesq(path, QStringLiteral("I3")),
        Pesq(traf, QStringLiteral("I4")),
        TDefinicaoControle{TTipoControle::Digitos, traf, QStringLiteral("edCodigoPgrPadrao"), QStringLiteral("CODIGO_PGR_PADRAO"), QStringLiteral("Código PGR Padrão"), {}, {}, 1, {}},
        Pesq(ravex2, QStringLiteral("I6")),
        Check(kIntSafe, QStringLiteral("cbIntegraSafeTrace"), QStringLiteral("INTEGRA_SAFE_TRACE"), QStringLiteral("Realiza Integração Safe Trace")),
        TDefinicaoControle{TTipoControle::Grupo, kIntSafe, QStringLiteral("gbWebServiceSafeTrace"), {}, QStringLiteral("Web Service"), {}, {}, 1, {}},
        Edit(kIntSafe, QStringLiteral("edUsuarioSafeTrace"), QStringLiteral("USUARIO_SAFE_TRACE"), QStringLiteral("Usuário")),
        senha(kIntSafe, QStringLiteral("edSenhaSafeTrace"), QStringLiteral("SENHA_SAFE_TRACE"), QStringLiteral("Senha")),
        Edit(kIntSafe, QStringLiteral("edHostSafeTrace"), QStringLiteral("HOST_SAFE_TRACE"), QStringLiteral("Host")),
        Edit(kIntSafe, QStringLiteral("edUrlSafeTrace"), QStringLiteral("URL_SAFE_TRACE"), QStringLiteral("URL")),
        TDefinicaoControle{TTipoControle::Grupo, kIntSafe, QStringLiteral("gbNotificacaoSafeTrace"), {}, QStringLiteral("Notificação em caso de falha de envio/estrutura"), {}, {}, 1, {}},
        Edit(kIntSafe, QStringLiteral("edDestinatarioSafeTrace"), QStringLiteral("DESTINATARIO_SAFE_TRACE"), QStringLiteral("Destinatário")),
        Pesq(kIntSafe, QStringLiteral("I5")),
        Check(kIntJcom, QStringLiteral("cbAtualizaStatusJcom"), QStringLiteral("ATUALIZA_STATUS_PEDIDO_JCOM"), QStringLiteral("Atualiza Status no Faturamento, Cancelamento e Aprovação dos Pedidos")),
        Check(kIntJcom, QStringLiteral("cbAgrupaPedidos"), QStringLiteral("AGRUPA_PEDIDOS"), QStringLiteral("Agrupa Pedido de Mesmo Cliente e Data de Entrega")),
        Radio(kIntJcom, QStringLiteral("rgIntegracaoClienteJcom"), QStringLiteral("INTEGRACAO_CLIENTE_JCOM"), QStringLiteral("Integração Cliente"),
              {QStringLiteral("Integrar direto na Entidade"), QStringLiteral("Gerar Pré-Cadastro de Cliente")}, {QStringLiteral("E"), QStringLiteral("P")}, 2),
        Check(kIntMulti, QStringLiteral("cbAtivarIntegracaoMultiCte"), QStringLiteral("ATIVAR_INTEGRACAO_MULTI_CTE"), QStringLiteral("Ativar Integração Multi CTe")),
        Pesq(kIntMulti, QStringLiteral("M1")),
        Edit(kIntMulti, QStringLiteral("edCodigoFilialMultiCte"), QStringLiteral("CODIGO_FILIAL_INTEG_MULTI_CTE"), QStringLiteral("Código Filial")),
        Pesq(kIntMulti, QStringLiteral("M2")),
        Pesq(kIntMulti, QStringLiteral("M3")),
        TDefinicaoControle{TTipoControle::Grupo, kIntMulti, QStringLiteral("gbDistribuicaoFinanceira"), {}, QStringLiteral("Distribuição Financeira "), {}, {}, 1, {}},
        Pesq(kIntMulti, QStringLiteral("M4")),
        Pesq(kIntMulti, QStringLiteral("M5")),
    };
}

namespace {

// The exit of a credit-expense code: an emptied edit is no expense (description and key cleared);
// an unknown code or one that is not a credit expense is refused with its text kept; otherwise the
// expense's description and key are written.
std::function<void(TCampoPesquisa &, TDataSet *, const TServicosEditor &)>
SaidaDespesaCredito(const QString &coluna, const QString &descricao, const QString &sequencial, const QString &naoCadastrada)
{
    // Shared by the toll, unloading and delivery-fee expenses. The four strings are captured by
    // value, since the exit is kept in the lookup after the caller's strings are gone;
    // naoCadastrada is the one message that differs between the callers.
    return [coluna, descricao, sequencial, naoCadastrada](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        // Empties the description and the hidden key but not the code. Keeping the key would leave
        // the record tied to the former expense while the edit shows a rejected one.
        auto limpa = [&] {
            TConstrutorAbas::Grava(reg, descricao, QVariant());
            TConstrutorAbas::Grava(reg, sequencial, QVariant());
        };
        // The code is read from the record's column, and a value of spaces is treated like an
        // empty one. An empty code is accepted, because the expense is optional.
        TField *codigo = reg->FieldByName(coluna);
        // An edit the user emptied counts as no expense.
        if (codigo->IsNull() || codigo->AsString().trimmed().isEmpty()) {
            limpa();
            return;
        }
        TQuery q;
        q.SetDatabase(sv.Conexao);
        // The type of the expense is selected rather than put into the WHERE. That way a code that
        // does not exist and a code that exists but is not a credit expense lead to different
        // messages.
        q.SetSQL({QStringLiteral("SELECT SEQUENCIAL_TIPO_DESPESA, DESCRICAO, TIPO_DESPESA FROM MIRVO_FRO.TIPO_DESPESA WHERE CODIGO_DESPESA = :CODIGO")});
        q.ParamByName(QStringLiteral("CODIGO"))->SetValue(codigo->AsString());
        q.Open();
        if (q.IsEmpty()) {
            limpa();
            TConstrutorAbas::Recusa(campo, naoCadastrada);
        }
        // Reached with a row present, as the refusal above leaves the exit when there is none.
        // Only type "C" passes, the same type the lists of the three lookups show.
        if (q.FieldByName(QStringLiteral("TIPO_DESPESA"))->AsString() != QLatin1String("C")) {
            limpa();
            TConstrutorAbas::Recusa(campo, QStringLiteral("Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito."));
        }
        // Description and key come from the row just checked, so they cannot belong to different
        // expenses. For I1 the key goes to ID_TIPO_DESPESA_PEDAGIO and for FR24 to
        // DESPESA_TAXA_ENTREGA.
        TConstrutorAbas::Grava(reg, descricao, q.FieldByName(QStringLiteral("DESCRICAO"))->Value());
        TConstrutorAbas::Grava(reg, sequencial, q.FieldByName(QStringLiteral("SEQUENCIAL_TIPO_DESPESA"))->Value());
    };
}

}  // namespace

std::vector<TDefinicaoPesquisa> PesquisasIntegracao(TContextoFundeinfra contexto)
{
    std::vector<TDefinicaoPesquisa> v;
    // The typed code is CODIGO_DESPESA_PEDAGIO; ID_TIPO_DESPESA_PEDAGIO is filled behind it by the
    // exit. The list is limited to credit expenses, which the exit demands again of a typed code.
    TDefinicaoPesquisa d = PesquisaBase(QStringLiteral("I1"), QStringLiteral("DespesaPedagio"), QString(), QString(),
                                        QStringLiteral("Despesa Pedágio"), QStringLiteral("CODIGO_DESPESA_PEDAGIO"),
                                        QStringLiteral("DESCRICAO_DESPESA_PEDAGIO"), 2, 2);
    d.SqlPesquisa = Fixo(QStringLiteral("SELECT CODIGO_DESPESA Código, DESCRICAO Descrição\n"
                                        "  FROM MIRVO_FRO.TIPO_DESPESA\n"
                                        " WHERE TIPO_DESPESA = 'C'\n"
                                        " ORDER BY CODIGO_DESPESA"));
    // A credit expense only; the code stays in every case.
    d.SaidaPropria = SaidaDespesaCredito(QStringLiteral("CODIGO_DESPESA_PEDAGIO"), QStringLiteral("DESCRICAO_DESPESA_PEDAGIO"),
                                         QStringLiteral("ID_TIPO_DESPESA_PEDAGIO"), QStringLiteral("Tipo Despesa inválido ou não cadastrado."));
    v.push_back(d);
    v.push_back(Api(QStringLiteral("I2"), QStringLiteral("ApiRavex"), QStringLiteral("ID API"), QStringLiteral("ID_API_RAVEX"), QStringLiteral("DSC_API_RAVEX")));
    // "Ravex 2.0" edits the same API as the routing page, with the same description.
    v.push_back(Api(QStringLiteral("I6"), QStringLiteral("IdApiRavex2"), QStringLiteral("API Integração"), QStringLiteral("ID_API_RAVEX"),
                    QStringLiteral("DSC_API_RAVEX")));
    v.push_back(Api(QStringLiteral("I3"), QStringLiteral("ApiPathfind"), QStringLiteral("API Integração"), QStringLiteral("ID_API_CARGA_PATHFIND"), QStringLiteral("DSC_API_CARGA_PATHFIND")));
    v.push_back(Api(QStringLiteral("I4"), QStringLiteral("ApiTrafegus"), QStringLiteral("API Integração"), QStringLiteral("ID_API_CARGA_TRAFEGUS"), QStringLiteral("DSC_API_CARGA_TRAFEGUS")));

    TDefinicaoPesquisa t = PesquisaBase(QStringLiteral("I5"), QStringLiteral("AutoTextoSafeTrace"), QString(), QString(),
                                        QStringLiteral("Auto Texto"), QStringLiteral("ID_AUTO_TEXTO_SAFE_TRACE"),
                                        QStringLiteral("DESC_AUTO_TEXTO_SAFE_TRACE"), 2, 2);
    // The list and the exit both keep to process 7, the one used by the campaign texts of the
    // order tab as well. Changing the number here means changing the condition in the exit below.
    t.SqlPesquisa = Fixo(QStringLiteral("SELECT ID_AUTO_TEXTO Código, NOME Descrição, ASSUNTO Assunto\n"
                                        "  FROM MIRVO.AUTO_TEXTO\n"
                                        " WHERE ID_PROCESSO_NOTIFICACAO = 7\n"
                                        " ORDER BY ID_AUTO_TEXTO"));
    t.SomenteBotaoHabilitado = true;
    t.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        TField *codigo = reg->FieldByName(QStringLiteral("ID_AUTO_TEXTO_SAFE_TRACE"));
        // Zero counts as no text, like an empty value, and is accepted without a search. The
        // description is emptied so that the name of a former text does not remain beside it.
        if (codigo->IsNull() || codigo->AsFloat() == 0) {
            TConstrutorAbas::Grava(reg, QStringLiteral("DESC_AUTO_TEXTO_SAFE_TRACE"), QString());
            return;
        }
        // The process goes into the search, so a text of another process cannot be told from one
        // that does not exist; both give the same message. The code itself is kept, and the
        // description is emptied before the refusal.
        const QVariant descricao = sv.BuscaValorCampo(QStringLiteral("MIRVO.AUTO_TEXTO"), QStringLiteral("NOME"), QStringLiteral("ID_AUTO_TEXTO"),
                                              codigo->Value(), QStringLiteral("ID_PROCESSO_NOTIFICACAO = 7"));
        if (descricao.isNull()) {
            TConstrutorAbas::Grava(reg, QStringLiteral("DESC_AUTO_TEXTO_SAFE_TRACE"), QVariant());
            TConstrutorAbas::Recusa(campo, QStringLiteral("ATENÇÃO! Auto Texto não localizado. Por favor verifique."));
        }
        TConstrutorAbas::Grava(reg, QStringLiteral("DESC_AUTO_TEXTO_SAFE_TRACE"), descricao);
    };
    v.push_back(t);

    // Starts as an ordinary API lookup and then receives its own statement, search operator and
    // exit. The button is to put the record into edit mode before searching, through
    // EditaAntesDePesquisar, because the chosen value is written to the row.
    TDefinicaoPesquisa m1 = Api(QStringLiteral("M1"), QStringLiteral("ApiMultiCte"), QStringLiteral("API"),
                           QStringLiteral("ID_INTEGRACAO_API_MULTI_CTE"), QStringLiteral("DESC_INTEGRACAO_API_MULTI_CTE"));
    m1.SqlPesquisa = Fixo(QStringLiteral("SELECT ID_INTEGRACAO_API Código, NOME Descrição\n"
                                         "  FROM MIRVO_MAT.INTEGRACAO_API"));
    m1.OperadorPadrao = 3;
    m1.SomenteBotaoHabilitado = true;
    m1.EditaAntesDePesquisar = true;
    // An unknown API is reported; the code stays and the exit goes on.
    m1.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        (void)campo;
        // A row that is not being edited is left alone. This also means that its description is
        // not refreshed by passing through the field.
        if (!EmEdicao(reg))
            return;
        TField *codigo = reg->FieldByName(QStringLiteral("ID_INTEGRACAO_API_MULTI_CTE"));
        // Both an empty code and zero mean that no API is set; the description is emptied and
        // there is no message.
        if (codigo->IsNull() || codigo->AsFloat() == 0) {
            TConstrutorAbas::Grava(reg, QStringLiteral("DESC_INTEGRACAO_API_MULTI_CTE"), QVariant());
            return;
        }
        const QVariant descricao = sv.BuscaValorCampo(QStringLiteral("MIRVO_MAT.INTEGRACAO_API"), QStringLiteral("NOME"),
                                              QStringLiteral("ID_INTEGRACAO_API"), codigo->Value(), QString());
        // The message does not end the exit. The line below then stores the null result, which
        // empties the description, so the found and the not-found case share one write and the
        // typed code remains.
        if (descricao.isNull())
            MessageDlg(QStringLiteral("ATENÇÃO! API Integração não localizad. Por favor verifique."), mtError, mbOK);
        TConstrutorAbas::Grava(reg, QStringLiteral("DESC_INTEGRACAO_API_MULTI_CTE"), descricao);
    };
    v.push_back(m1);

    // Shared shape of the two Multi CTe categories, normal and complementary. The message is kept
    // in the definition because the exit reads it from there, which allows one function to serve
    // M2 and M3.
    auto categoria = [](const QString &id, const QString &nome, const QString &titulo, const QString &coluna,
                        const QString &descricao, const QString &mensagem) {
        TDefinicaoPesquisa c = PesquisaBase(id, nome, QString(), QString(), titulo, coluna, descricao, 2, 1);
        // A category without user permissions (0) is open to everybody; one with permissions (1)
        // is listed only if CATEGORIA_ENTRADA_USUARIO has a row for the database user of the
        // session. An empty flag meets neither branch, so such a category is not listed.
        c.SqlPesquisa = Fixo(QStringLiteral(
            "SELECT C.DESCRICAO Descrição, C.SEQUENCIAL_CATEGORIA_ENTRADA Código\n"
            "  FROM MIRVO_MAT.CATEGORIA_NOTA_ENTRADA C\n"
            " WHERE C.ATIVA = 1\n"
            "   AND (C.UTILIZA_PERMISSAO_USUARIO = 0\n"
            "        OR (C.UTILIZA_PERMISSAO_USUARIO = 1\n"
            "            AND EXISTS (SELECT 1 FROM MIRVO_MAT.CATEGORIA_ENTRADA_USUARIO U\n"
            "                         WHERE U.SEQUENCIAL_CATEGORIA_ENTRADA = C.SEQUENCIAL_CATEGORIA_ENTRADA\n"
            "                           AND U.USUARIO = session_user)))"));
        c.ColunaResultado = 2;   // the category's number, not its description
        c.Mensagem = mensagem;
        c.EditaAntesDePesquisar = true;
        // Nothing is captured: the column and the message come from campo.Spec, so the exit knows
        // whether it is serving M2 or M3. The state of the record and an empty edit are dealt with
        // inside VerificaMultiCte.
        c.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &) {
            TParams p;
            // Created as a floating-point parameter because the category key is numeric. Its name
            // has to equal the one in the statement below, as VerificaMultiCte passes the values
            // on by name.
            p.CreateParam(ftFloat, QStringLiteral("CODIGO"), ptInput)->SetValue(reg->FieldByName(campo.Spec->ColunaCodigo)->AsFloat());
            VerificaMultiCte(campo, reg,
                             QStringLiteral("SELECT DESCRICAO FROM MIRVO_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CODIGO"),
                             p, campo.Spec->Mensagem);
        };
        return c;
    };
    v.push_back(categoria(QStringLiteral("M2"), QStringLiteral("CategoriaCte"), QStringLiteral("Categoria CTe"), QStringLiteral("MULTICTE_CATEGORIA"),
                          QStringLiteral("DESCR_CATEGORIA_CTE"), QStringLiteral("Categoria CTe não encontrada, por favor, verifique")));
    v.push_back(categoria(QStringLiteral("M3"), QStringLiteral("CategoriaCteComplementar"), QStringLiteral("Categoria CTe Complementar"),
                          QStringLiteral("MULTICTE_COMP_CATEGORIA"), QStringLiteral("DESCR_CATEGORIA_CTE_COMPL"),
                          QStringLiteral("Categoria CTe Complementar não encontrada, por favor, verifique")));

    // The account is stored by its number, a text, and not by its key. M5 depends on it: the cost
    // objects it offers are derived from MULTICTE_CONTA_CONTABIL through ObjetosDaContaMultiCte.
    TDefinicaoPesquisa conta = PesquisaBase(QStringLiteral("M4"), QStringLiteral("ContaContabilMultiCte"), QString(), QString(),
                                            QStringLiteral("Conta Contábil"), QStringLiteral("MULTICTE_CONTA_CONTABIL"),
                                            QStringLiteral("DESCR_CONTA_CONTABIL_MC"), 2, 1);
    // The list and the exit are both built on kContasMultiCte, so an account that can be typed is
    // also one that can be picked. The description comes first in the select, hence the result
    // column 2 below.
    conta.SqlPesquisa = Fixo(QStringLiteral("SELECT C.DESCRICAO Descrição, C.CONTA Conta\n") + kContasMultiCte);
    conta.ColunaResultado = 2;   // the account's number, not its description
    conta.EditaAntesDePesquisar = true;
    conta.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &) {
        TParams p;
        p.CreateParam(ftString, QStringLiteral("CONTA"), ptInput)->SetValue(reg->FieldByName(QStringLiteral("MULTICTE_CONTA_CONTABIL"))->AsString());
        // The fixed rule ends within its WHERE, so the number is added as one more condition. An
        // account that exists but is inactive, has child accounts or belongs to an unrelated
        // company is therefore reported as not found.
        VerificaMultiCte(campo, reg, QStringLiteral("SELECT C.DESCRICAO\n") + kContasMultiCte + QStringLiteral("\n   AND C.CONTA = :CONTA"),
                         p, QStringLiteral("Conta Contábil não encontrada, por favor, verifique"));
    };
    v.push_back(conta);

    TDefinicaoPesquisa objeto;
    objeto.Id = QStringLiteral("M5");
    objeto.Nome = QStringLiteral("ObjetoCustoMultiCte");
    objeto.Titulo = QStringLiteral("Objeto Custo");
    objeto.ColunaCodigo = QStringLiteral("MULTICTE_OBJETO_CUSTO");
    objeto.ColunaDescricao = QStringLiteral("DESCR_OBJETO_CUSTO_MC");
    // Under a unified chart the list always keeps to the account's own cost objects.
    objeto.SqlPesquisa = [contexto](TDataSet *reg) {
        // The account is read each time the list is opened, so a changed account changes the list.
        // With a chart that is not unified, or an account with no cost objects of its own, the
        // added condition is empty and the active cost objects are shown in full.
        return QStringLiteral("SELECT DESCRICAO Descrição, CODIGO_OBJETO_CUSTO Código\n"
                              "  FROM MIRVO_GER.OBJETO_CUSTO\n"
                              " WHERE ATIVO = 1")
               + (contexto.PlanoContasUnificado() == 1 ? ObjetosDaContaMultiCte(reg) : QString());
    };
    objeto.ColunaPadrao = 2;
    objeto.OperadorPadrao = 1;
    objeto.ColunaResultado = 2;   // the cost object's code, not its description
    // A typed cost object must be active and, under a unified chart, one of the account's; one
    // just picked from the (already narrowed) list is not checked against the account again.
    objeto.SaidaPropria = [contexto](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &) {
        // Leaves for a row not being edited and for an emptied edit; in the latter case the helper
        // has already emptied the description.
        if (!CodigoMultiCteAVerificar(campo, reg))
            return;
        const QString desc = campo.Spec->ColunaDescricao;
        // The account condition is applied when the chart is unified and the checking flag is on.
        // The button's handler turns that flag off around its own call of this exit, so a typed
        // code meets the condition and a picked one does not.
        const QString filtro =
            contexto.PlanoContasUnificado() == 1 && contexto.ValidaObjetoCusto() ? ObjetosDaContaMultiCte(reg) : QString();
        TQuery q;
        q.SetDatabase(ConexaoModulo());
        // The condition is glued on after ATIVO = 1 and begins with its own line break and AND, so
        // no space has to be added. With an empty filtro the statement is complete as it stands.
        q.SetSQLText(QStringLiteral("SELECT DESCRICAO FROM MIRVO_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :CODIGO AND ATIVO = 1")
                     + filtro);
        q.ParamByName(QStringLiteral("CODIGO"))->SetValue(reg->FieldByName(QStringLiteral("MULTICTE_OBJETO_CUSTO"))->AsFloat());
        q.Open();
        // Unlike the other Multi CTe exits, a refusal here empties the code as well as the
        // description. The cost object is tied to the account, and a pair that does not fit is not
        // left in the record.
        if (q.IsEmpty()) {
            TConstrutorAbas::Grava(reg, desc, QVariant());
            TConstrutorAbas::Grava(reg, QStringLiteral("MULTICTE_OBJETO_CUSTO"), QVariant());
            TConstrutorAbas::Recusa(campo, QStringLiteral("O \"Objeto Custo\" informado não pode ser usado para a \"Conta Contábil\" informada."));
        }
        TConstrutorAbas::Grava(reg, desc, q.Fields(0)->Value());
    };
    v.push_back(objeto);
    return v;
}

void LigaObjetoCustoMultiCte(TConstrutorAbas &abas, TContextoFundeinfra contexto)
{
    // Finds the built lookup by its id. The pointer is captured by the handler below together with
    // a reference to abas, so both must remain valid for as long as the button can be clicked.
    TCampoPesquisa *objeto = abas.Pesquisa(QStringLiteral("M5"));
    if (!objeto)
        return;
    // The list depends on the account, so there is none to show without one. The object picked
    // from it is checked without narrowing it to the account a second time.
    objeto->Botao->OnClick = [&abas, objeto, contexto](TObject *) {
        // Fetched on each click, not once at wiring time, because the record behind the tabs may
        // change. Without an open record the click does nothing.
        TDataSet *reg = abas.Registro();
        if (!reg || !reg->Active())
            return;
        // The account is demanded before the record is put into edit mode, so a click without one
        // leaves the row as it was. Abort ends the click at this point, after the message.
        if (reg->FieldByName(QStringLiteral("MULTICTE_CONTA_CONTABIL"))->AsString().trimmed().isEmpty()) {
            MessageDlg(QStringLiteral("Informe o campo \"Conta Contábil\"."), mtWarning, mbOK, 0);
            Abort();
        }
        // The picked code is written to the row further down, which requires edit mode. It is
        // entered even before the search opens, so a search that is closed without a choice leaves
        // the row in edit mode.
        if (!EmEdicao(reg))
            reg->Edit();
        if (objeto->Edit->CanFocus())
            objeto->Edit->SetFocus();
        // Repeats by hand what the ordinary button does, from the lookup's own definition, because
        // the steps around the search differ. ColunaResultado is 2 there, so the search returns
        // the cost object's code and not its description.
        const TDefinicaoPesquisa &s = *objeto->Spec;
        const QVariant codigo = abas.Servicos().Pesquisa(s.SqlPesquisa(reg), s.ColunaResultado, s.ColunaPadrao, s.OperadorPadrao);
        // A null answer means that nothing was picked. The handler ends here, before the record or
        // the checking flag has been touched.
        if (codigo.isNull())
            return;
        reg->FieldByName(QStringLiteral("MULTICTE_OBJETO_CUSTO"))->SetValue(codigo);
        // The former state is remembered and put back, instead of assuming it was on. The flag is
        // read by the exit of M5 through its own copy of the context, so the copies have to reach
        // the same flag for this to work.
        const bool valida = contexto.ValidaObjetoCusto();
        contexto.DefineValidaObjetoCusto(false);
        // PesquisaExit can leave by an exception when the exit refuses the code. The flag must be
        // restored on that path as well, otherwise later typed cost objects would go unchecked
        // against the account; the exception is then passed on unchanged.
        try {
            abas.PesquisaExit(*objeto);
        } catch (...) {
            contexto.DefineValidaObjetoCusto(valida);
            throw;
        }
        contexto.DefineValidaObjetoCusto(valida);
    };
}

std::vector<TDefinicaoRegra> RegrasIntegracao()
{
    // IS1 makes the Safe Trace fields read-only and coloured while IM1 enables or disables the
    // Multi CTe controls. IM1 takes its record columns from ColunasMultiCTe, whereas IS1 lists
    // none. The control names follow the lookups' names, for instance edApiMultiCte and
    // btApiMultiCte for ApiMultiCte.
    return {
        {QStringLiteral("IS1"), QStringLiteral("cbIntegraSafeTrace"), TTipoRegra::SomenteLeituraCor,
         {QStringLiteral("edHostSafeTrace"), QStringLiteral("edUrlSafeTrace"), QStringLiteral("edUsuarioSafeTrace"),
          QStringLiteral("edSenhaSafeTrace"), QStringLiteral("edDestinatarioSafeTrace"), QStringLiteral("edAutoTextoSafeTrace"),
          QStringLiteral("btAutoTextoSafeTrace")}, {}, false},
        {QStringLiteral("IM1"), QStringLiteral("cbAtivarIntegracaoMultiCte"), TTipoRegra::Habilita,
         {QStringLiteral("edApiMultiCte"), QStringLiteral("btApiMultiCte"), QStringLiteral("edCodigoFilialMultiCte"),
          QStringLiteral("edCategoriaCte"), QStringLiteral("btCategoriaCte"), QStringLiteral("edCategoriaCteComplementar"),
          QStringLiteral("btCategoriaCteComplementar"), QStringLiteral("edContaContabilMultiCte"), QStringLiteral("btContaContabilMultiCte"),
          QStringLiteral("edObjetoCustoMultiCte"), QStringLiteral("btObjetoCustoMultiCte")},
         ColunasMultiCTe(), false},
    };
}

// ---- Crédito e Cobrança ---------------------------------------------------------------------------

namespace {

// Page paths of the credit tab. kCredAnalise is used by ControlesAnaliseCredito alone, and
// kCredCobr places the comment grid of GradesCredito on the page of its two permission boxes.
const QString kCredBloq = QStringLiteral("Crédito e Cobrança|Bloqueio / Desbloqueio Cliente");
const QString kCredMaior = QStringLiteral("Crédito e Cobrança|Maior Acúmulo (CISP) / Maior Exposição Cliente");
const QString kCredAnalise = QStringLiteral("Crédito e Cobrança|Análise Crédito");
const QString kCredCobr = QStringLiteral("Crédito e Cobrança|Acompanhamento de Cobrança");
const QString kCredLemb = QStringLiteral("Crédito e Cobrança|Lembrete Vencimento");

TDefinicaoControle Hora(const QString &pagina, const QString &nome, const QString &exibe, const QString &coluna,
                   const QString &titulo)
{
    // A time edit deals with two columns: exibe holds the text on screen and goes into the usual
    // column member, while the time column itself travels in the value list. The single item is
    // the edit mask. edtHrExec, for example, shows DESC_HR_EXECUCAO_MAC for
    // HR_EXECUCAO_MAIOR_ACUMULO.
    return TDefinicaoControle{TTipoControle::Hora, pagina, nome, exibe, titulo, {QStringLiteral("!90:00;1;_")}, {coluna}, 0, {}};
}

// The read-only " Serviço " rows of a background option: its job's number, last and next run.
std::vector<TDefinicaoControle> Servico(const QString &pagina, const QString &sufixo, const QString &job,
                                        const QString &ultima, const QString &proxima)
{
    // The suffix keeps the names apart, as the same rows occur once for each background option:
    // with "MAC" the job number becomes txIdJobMAC and the group gbServicoMAC. The kind Texto
    // makes them display-only.
    auto texto = [&](const QString &nome, const QString &coluna, const QString &titulo) {
        return TDefinicaoControle{TTipoControle::Texto, pagina, nome + sufixo, coluna, titulo, {}, {}, 1, {}};
    };
    // Returns the group first and its three rows after it, in the order they are to appear. The
    // callers insert the whole block between the option's box and the edit of its execution time.
    return {
        TDefinicaoControle{TTipoControle::Grupo, pagina, QStringLiteral("gbServico") + sufixo, {}, QStringLiteral(" Serviço "), {}, {}, 1, {}},
        texto(QStringLiteral("txIdJob"), job, QStringLiteral("ID Job")),
        texto(QStringLiteral("txUltimaExecucao"), ultima, QStringLiteral("Última Execução")),
        texto(QStringLiteral("txProximaExecucao"), proxima, QStringLiteral("Próxima Execução")),
    };
}

TDefinicaoControle Botao(const QString &pagina, const QString &nome, const QString &titulo, const QString &dica)
{
    // A button has no column, so that member stays empty. The action is not part of the table: it
    // has to be attached by name, which makes names such as btnReprocessarMAC part of the
    // contract. The rules CA1 and CA2 use them too.
    return TDefinicaoControle{TTipoControle::Botao, pagina, nome, {}, titulo, {}, {}, 1, dica};
}

TDefinicaoPesquisa Situacao(const QString &id, const QString &nome, const QString &edit, const QString &botao,
                       const QString &titulo, const QString &coluna, const QString &descricao)
{
    // Shared shape of the four client situations. Edit and button names are passed explicitly
    // since the rules CI2, CN2 and CD2 refer to them in that form. The exit describes the typed
    // code from the same table that the list shows.
    return PesquisaDescrita(id, nome, edit, botao, titulo, coluna, descricao,
                            QStringLiteral("SELECT CODIGO_SITUACAO Código, DESCRICAO Descrição\n"
                                           "  FROM MIRVO_FIN.SITUACAO_CLIENTE"),
                            2, 1, TTipoSaida::Descreve, QStringLiteral("MIRVO_FIN.SITUACAO_CLIENTE"), QStringLiteral("DESCRICAO"),
                            QStringLiteral("CODIGO_SITUACAO"));
}

}  // namespace

QString RotinaBloqueioPadrao()
{
    return QStringLiteral("MIRVO_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA");
}

std::vector<TDefinicaoControle> ControlesCredito()
{
    // The page is a parameter here, unlike in the similar helpers of the return and ICMS tabs,
    // because this function fills several pages.
    auto grupo = [](const QString &pagina, const QString &nome, const QString &titulo) {
        return TDefinicaoControle{TTipoControle::Grupo, pagina, nome, {}, titulo, {}, {}, 1, {}};
    };
    std::vector<TDefinicaoControle> v;
    // Appends a batch to the list. The batches are needed because Servico returns several entries
    // at once, which cannot be placed inside a braced list of single controls. The order of the
    // junta calls is therefore the order on the page.
    auto junta = [&v](std::vector<TDefinicaoControle> mais) { v.insert(v.end(), mais.begin(), mais.end()); };
    // Each background option follows the same pattern: the box that turns it on, the rows of its
    // service, then the execution time and its further settings. Keep a new option in this order,
    // because position decides what is read together.
    junta({
        Check(kCredBloq, QStringLiteral("chkAtivarControlePontualidade"), QStringLiteral("ATIVA_POLITICA_PONTUALIDADE"), QStringLiteral("Ativar Controle de Política Pontualidade  ")),
    });
    junta(Servico(kCredBloq, QStringLiteral("Pontualidade"), QStringLiteral("NUMERO_JOB_PONTUALIDADE"),
                  QStringLiteral("DESC_ULTIMA_EXEC_PONTUALIDADE"), QStringLiteral("DESC_PROXIMA_EXEC_PONTUALIDADE")));
    // chkAlterarSituacaoInadimplencia stands right before K1, since its caption "Alterar para" is
    // completed by the situation chosen there. The same pairing is used for K2 and K3 below.
    junta({
        Hora(kCredBloq, QStringLiteral("edtHoraPontualidade"), QStringLiteral("DESC_HR_EXECUCAO_PONTUALIDADE"), QStringLiteral("HR_EXECUCAO_JOB_PONTUALIDADE"), QStringLiteral("Horário Execução")),
        Check(kCredBloq, QStringLiteral("chkAtivarBloqueioPorInadimplencia"), QStringLiteral("PROCESSA_BLOQUEIO_AUTOMATICO"), QStringLiteral("Ativar Bloqueio por Inadimplência")),
        Check(kCredBloq, QStringLiteral("cbBloqueioRede"), QStringLiteral("BLOQUEIO_REDE"), QStringLiteral("Bloqueio em Rede de Lojas")),
        Edit(kCredBloq, QStringLiteral("edMotivoAutoBloqueio"), QStringLiteral("MOTIVO_AUTO_BLOQUEIO"), QStringLiteral("Motivo Bloqueio")),
        Edit(kCredBloq, QStringLiteral("edLimiteAtrasoBloqueio"), QStringLiteral("LIMITE_ATRASO_BLOQUEIO"), QStringLiteral("Dias Atraso ")),
        Check(kCredBloq, QStringLiteral("chkAlterarSituacaoInadimplencia"), QStringLiteral("ALTERAR_SITUACAO_BLOQUEIO_AUT"), QStringLiteral("Alterar para")),
        Pesq(kCredBloq, QStringLiteral("K1")),
        Check(kCredBloq, QStringLiteral("cbExecutaBloqueioDiasUteis"), QStringLiteral("EXECUTA_BLOQUEIO_DIAS_UTEIS"), QStringLiteral("Executa Bloqueio Somente em Dias Úteis")),
        Edit(kCredBloq, QStringLiteral("edtRotinaInadimplencia"), QStringLiteral("ROTINA_BLOQUEIO_INADIMPLENCIA"), QStringLiteral("Rotina")),
    });
    junta(Servico(kCredBloq, QStringLiteral("Inadimplencia"), QStringLiteral("NUMERO_JOB_INADIMPLENCIA"),
                  QStringLiteral("DESC_ULTIMA_EXEC_INADIMPLE"), QStringLiteral("DESC_PROXIMA_EXEC_INADIMPLE")));
    junta({
        Hora(kCredBloq, QStringLiteral("edtHoraInadimplencia"), QStringLiteral("DESC_HR_EXECUCAO_INADIMPLE"), QStringLiteral("HORA_BLOQUEIO_INADIMPLENCIA"), QStringLiteral("Horário Execução")),
        Check(kCredBloq, QStringLiteral("chkAtivarBloqueioInatividade"), QStringLiteral("PROCESSA_BLOQUEIO_INATIVIDADE"), QStringLiteral("Ativar Bloqueio por Inatividade")),
        Check(kCredBloq, QStringLiteral("chkAlterarSituacaoInatividade"), QStringLiteral("ALTERAR_SITUACAO_BLOQUEIO_INA"), QStringLiteral("Alterar para")),
        Pesq(kCredBloq, QStringLiteral("K2")),
        Edit(kCredBloq, QStringLiteral("edUltimaCompraRealizada"), QStringLiteral("ULTIMA_COMPRA_REALIZADA"), QStringLiteral("Ultima Compra realizada a mais de (Mêses)")),
        Edit(kCredBloq, QStringLiteral("edQuantidadeDiasDesbloqueado"), QStringLiteral("QUANTIDADE_DIAS_DESBLOQUEADO"), QStringLiteral("Desbloqueado a mais de (Dias)")),
    });
    junta(Servico(kCredBloq, QStringLiteral("Inatividade"), QStringLiteral("NUMERO_JOB_INATIVIDADE"),
                  QStringLiteral("DESC_ULTIMA_EXEC_INATIVIDADE"), QStringLiteral("DESC_PROXIMA_EXEC_INATIVIDADE")));
    junta({
        Hora(kCredBloq, QStringLiteral("edtHoraInatividade"), QStringLiteral("DESC_HR_EXECUCAO_INATIVIDADE"), QStringLiteral("HORA_BLOQUEIO_INATIVIDADE"), QStringLiteral("Horário Execução")),
        Check(kCredBloq, QStringLiteral("chkDesbloqueioPorInadimplencia"), QStringLiteral("PROCESSA_AUTO_DESBLOQUEIO"), QStringLiteral("Ativar Desbloqueio por Inadimplência")),
        Check(kCredBloq, QStringLiteral("cbDesbloqueioRede"), QStringLiteral("DESBLOQUEIO_REDE"), QStringLiteral("Desbloqueio em Rede de Lojas")),
        Edit(kCredBloq, QStringLiteral("edMotivoAutoDesbloqueio"), QStringLiteral("MOTIVO_AUTO_DESBLOQUEIO"), QStringLiteral("Motivo Desbloqueio")),
        Check(kCredBloq, QStringLiteral("chkAlterarSituacaoDesbloqueio"), QStringLiteral("ALTERAR_SITUACAO_DESBLOQUEIO"), QStringLiteral("Alterar para")),
        Pesq(kCredBloq, QStringLiteral("K3")),
        Check(kCredBloq, QStringLiteral("cbValidarTitulosVencidos"), QStringLiteral("VALIDAR_EXISTENCIA_TITULOS_VEN"), QStringLiteral("Validar Existência Títulos Vencidos")),
        grupo(kCredBloq, QStringLiteral("gbOutrosControles"), QStringLiteral(" Outros Controles ")),
        Pesq(kCredBloq, QStringLiteral("K4")),
        Check(kCredBloq, QStringLiteral("cbBloqueioClienteAltera"), QStringLiteral("BLOQUEIO_CLIENTE_ALTERA"), QStringLiteral("Bloquear Cliente na Alteração")),
        Check(kCredMaior, QStringLiteral("chkAtivarAcumulo"), QStringLiteral("PROCESSA_MAIOR_ACUMULO"), QStringLiteral("Ativar Processamento do Maior Acúmulo (CISP)")),
    });
    junta(Servico(kCredMaior, QStringLiteral("MAC"), QStringLiteral("NUMERO_JOB_MAIOR_ACUMULO"),
                  QStringLiteral("DESC_ULTIMA_EXEC_MAC"), QStringLiteral("DESC_PROXIMA_EXEC_MAC")));
    // Finishes the accumulation option with its time and two buttons, then opens the next option
    // with its box. The service rows of that option need the separate call below, which splits
    // what belongs together visually over two batches.
    junta({
        Hora(kCredMaior, QStringLiteral("edtHrExec"), QStringLiteral("DESC_HR_EXECUCAO_MAC"), QStringLiteral("HR_EXECUCAO_MAIOR_ACUMULO"), QStringLiteral("Horário Execução")),
        Botao(kCredMaior, QStringLiteral("btnEmpresasMAC"), QStringLiteral("Empresas"), QStringLiteral("Empresas que participam do Crédito e Cobrança")),
        Botao(kCredMaior, QStringLiteral("btnReprocessarMAC"), QStringLiteral("Reprocessar"), QStringLiteral("Reprocessar Maior Acúmulo")),
        Check(kCredMaior, QStringLiteral("chkAtivarAcumuloMEC"), QStringLiteral("PROCESSA_MAIOR_EXPOSICAO"), QStringLiteral("Ativar Processamento do Maior Exposição Cliente")),
    });
    junta(Servico(kCredMaior, QStringLiteral("MEC"), QStringLiteral("NUMERO_JOB_MAIOR_EXPOSICAO"),
                  QStringLiteral("DESC_ULTIMA_EXEC_MEC"), QStringLiteral("DESC_PROXIMA_EXEC_MEC")));
    // K5 is written out instead of using Pesq, because Pesq leaves the hint empty. The id still
    // sits in the name member, where the builder expects it for a lookup.
    junta({
        Hora(kCredMaior, QStringLiteral("edtHrExecMEC"), QStringLiteral("DESC_HR_EXECUCAO_MEC"), QStringLiteral("HR_EXECUCAO_MAIOR_EXPOSICAO"), QStringLiteral("Horário Execução")),
        Botao(kCredMaior, QStringLiteral("btnEmpresasMEC"), QStringLiteral("Empresas"), QStringLiteral("Empresas que participam do Crédito e Cobrança")),
        Botao(kCredMaior, QStringLiteral("btnReprocessarMEC"), QStringLiteral("Reprocessar"), QStringLiteral("Reprocessar Maior Exposição Cliente")),
        Check(kCredCobr, QStringLiteral("cbBoPermiteUsuarioExcluir"), QStringLiteral("BO_PERMITE_USUARIO_EXCLUIR"), QStringLiteral("Permitir exclusão pelo usuário que criou")),
        Check(kCredCobr, QStringLiteral("DBPermiteOutroExcluir"), QStringLiteral("BO_PERMITE_OUTROS_EXCLUIR"), QStringLiteral("Permitir que outros usuários excluam comentários")),
        Check(kCredLemb, QStringLiteral("chkJob"), QStringLiteral("NOTIFICAR_TITULO_VENCENDO"), QStringLiteral("Notificar Automaticamente Clientes com Títulos Vencendo no Dia")),
        Hora(kCredLemb, QStringLiteral("edtHoraLembreteTitulo"), QStringLiteral("DESC_HORA_NOTIF_LEMBRETE_TIT"), QStringLiteral("HORA_NOTIFICACAO_LEMBRETE_TIT"), QStringLiteral("Horário Notificaçao")),
        TDefinicaoControle{TTipoControle::Pesquisa, kCredLemb, QStringLiteral("K5"), {}, {}, {}, {}, 1,
                           QStringLiteral("Auto Texto de Divergências de Taras - Tara Balanção x Tara Caminhão")},
    });
    return v;
}

std::vector<TDefinicaoPesquisa> PesquisasCredito()
{
    // The explicit names are shared with RegrasCredito: DBEdit3 and B_Situacao for K1, DBEdit56
    // and btnSituacaoInativo for K2, DBEdit8 and SpeedButton2 for K3. K4 stands under no rule and
    // is available at all times.
    std::vector<TDefinicaoPesquisa> v{
        Situacao(QStringLiteral("K1"), QStringLiteral("Situacao"), QStringLiteral("DBEdit3"), QStringLiteral("B_Situacao"),
                 QStringLiteral("Situação do Cliente"), QStringLiteral("CODIGO_SITUACAO"), QStringLiteral("DESCRICAO_SITUACAO")),
        Situacao(QStringLiteral("K2"), QStringLiteral("SituacaoInativo"), QStringLiteral("DBEdit56"), QStringLiteral("btnSituacaoInativo"),
                 QStringLiteral("Situação do Cliente"), QStringLiteral("CODIGO_SITUACAO_INATIVO"), QStringLiteral("DESCRICAO_SITUACAO_INATIVO")),
        Situacao(QStringLiteral("K3"), QStringLiteral("SituacaoDesbloqueio"), QStringLiteral("DBEdit8"), QStringLiteral("SpeedButton2"),
                 QStringLiteral("Situação Cliente"), QStringLiteral("CODIGO_SITUACAO_DESBLOQUEIO"), QStringLiteral("DESCRICAO_SITUACAO_DESBLOQUEIO")),
        Situacao(QStringLiteral("K4"), QStringLiteral("SituacaoPreCadastro"), QStringLiteral("DBEdit83"), QStringLiteral("btn_sitcliprecad"),
                 QStringLiteral("Situação Cliente Pré Cadastrado"), QStringLiteral("COD_SIT_CLI_PRECAD"), QStringLiteral("DESC_SIT_CLI_PRECAD")),
    };
    TDefinicaoPesquisa t = PesquisaBase(QStringLiteral("K5"), QStringLiteral("AutoTextoLembrete"), QStringLiteral("edtAutoTextoLembrete"),
                                        QStringLiteral("btnAutoTextoLembrete"), QStringLiteral("Auto Texto"),
                                        QStringLiteral("ID_AUTO_TEXTO"), QStringLiteral("DESC_AUTO_TEXTO_TITULO"), 2, 1);
    // Here the texts belong to process 1, not 7 as on the order and Safe Trace pages. The same
    // number stands in the exit, which would otherwise refuse what the list offers.
    t.SqlPesquisa = Fixo(QStringLiteral("SELECT ID_AUTO_TEXTO Código, NOME Descrição, ASSUNTO Assunto\n"
                                        "  FROM MIRVO.AUTO_TEXTO\n"
                                        " WHERE ID_PROCESSO_NOTIFICACAO = 1\n"
                                        " ORDER BY ID_AUTO_TEXTO"));
    t.SomenteBotaoHabilitado = true;
    // An empty code or zero is accepted and empties the description. A code that is unknown, or
    // that belongs to another process, empties the description and is refused while the code
    // itself stays.
    t.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        TField *codigo = reg->FieldByName(QStringLiteral("ID_AUTO_TEXTO"));
        if (codigo->IsNull() || codigo->AsFloat() == 0) {
            TConstrutorAbas::Grava(reg, QStringLiteral("DESC_AUTO_TEXTO_TITULO"), QVariant());
            return;
        }
        const QVariant d = sv.BuscaValorCampo(QStringLiteral("MIRVO.AUTO_TEXTO"), QStringLiteral("NOME"), QStringLiteral("ID_AUTO_TEXTO"),
                                              codigo->Value(), QStringLiteral("ID_PROCESSO_NOTIFICACAO = 1"));
        if (d.isNull()) {
            TConstrutorAbas::Grava(reg, QStringLiteral("DESC_AUTO_TEXTO_TITULO"), QVariant());
            TConstrutorAbas::Recusa(campo, QStringLiteral("ATENÇÃO! Auto Texto não localizado. Por favor verifique."));
        }
        TConstrutorAbas::Grava(reg, QStringLiteral("DESC_AUTO_TEXTO_TITULO"), d);
    };
    v.push_back(t);
    return v;
}

std::vector<TDefinicaoRegra> RegrasCredito()
{
    // A short name for the kind used by most rows of this table, which keeps the rows readable.
    // The rows that need colour as well name HabilitaCor in full.
    const TTipoRegra h = TTipoRegra::Habilita;
    // Some rules form chains: CI1 switches chkAlterarSituacaoInadimplencia, and that box is in
    // turn the switch of CI2 for DBEdit3 and B_Situacao. CN1 with CN2 and CD1 with CD2 work the
    // same way. K1's controls are therefore not listed in CI1; adding them there would give them
    // two masters.
    return {
        {QStringLiteral("CP1"), QStringLiteral("chkAtivarControlePontualidade"), TTipoRegra::HabilitaCor, {QStringLiteral("edtHoraPontualidade")}, {}, false},
        {QStringLiteral("CI1"), QStringLiteral("chkAtivarBloqueioPorInadimplencia"), h,
         {QStringLiteral("cbBloqueioRede"), QStringLiteral("edMotivoAutoBloqueio"), QStringLiteral("edLimiteAtrasoBloqueio"),
          QStringLiteral("edtHoraInadimplencia"), QStringLiteral("chkAlterarSituacaoInadimplencia"),
          QStringLiteral("cbExecutaBloqueioDiasUteis"), QStringLiteral("edtRotinaInadimplencia")}, {}, false},
        {QStringLiteral("CI2"), QStringLiteral("chkAlterarSituacaoInadimplencia"), h, {QStringLiteral("DBEdit3"), QStringLiteral("B_Situacao")}, {}, false},
        {QStringLiteral("CN1"), QStringLiteral("chkAtivarBloqueioInatividade"), h,
         {QStringLiteral("chkAlterarSituacaoInatividade"), QStringLiteral("edtHoraInatividade"),
          QStringLiteral("edUltimaCompraRealizada"), QStringLiteral("edQuantidadeDiasDesbloqueado")}, {}, false},
        {QStringLiteral("CN2"), QStringLiteral("chkAlterarSituacaoInatividade"), h, {QStringLiteral("DBEdit56"), QStringLiteral("btnSituacaoInativo")}, {}, false},
        {QStringLiteral("CD1"), QStringLiteral("chkDesbloqueioPorInadimplencia"), h,
         {QStringLiteral("cbDesbloqueioRede"), QStringLiteral("edMotivoAutoDesbloqueio"), QStringLiteral("chkAlterarSituacaoDesbloqueio")}, {}, false},
        {QStringLiteral("CD2"), QStringLiteral("chkAlterarSituacaoDesbloqueio"), h, {QStringLiteral("DBEdit8"), QStringLiteral("SpeedButton2")}, {}, false},
        {QStringLiteral("CA1"), QStringLiteral("chkAtivarAcumulo"), h,
         {QStringLiteral("btnEmpresasMAC"), QStringLiteral("btnReprocessarMAC"), QStringLiteral("edtHrExec")}, {}, false},
        {QStringLiteral("CA2"), QStringLiteral("chkAtivarAcumuloMEC"), h,
         {QStringLiteral("btnEmpresasMEC"), QStringLiteral("btnReprocessarMEC"), QStringLiteral("edtHrExecMEC")}, {}, false},
        {QStringLiteral("CC1"), QStringLiteral("DBPermiteOutroExcluir"), h, {QStringLiteral("btAddUsuarioCobranca"), QStringLiteral("btDelUsuarioCobranca")}, {}, false},
        {QStringLiteral("CJ1"), QStringLiteral("chkJob"), TTipoRegra::HabilitaCor,
         {QStringLiteral("edtHoraLembreteTitulo"), QStringLiteral("edtAutoTextoLembrete"), QStringLiteral("btnAutoTextoLembrete")}, {}, false},
    };
}

std::vector<TDefinicaoGradeUsuario> GradesCredito()
{
    // This grid names neither key column nor sequence, in line with ExigeChave being false. A row
    // is made up of the company and the user, as the user statement below shows.
    TDefinicaoGradeUsuario g;
    g.Id = QStringLiteral("CG1");
    g.Nome = QStringLiteral("UsuarioCobranca");
    g.Pagina = kCredCobr;
    g.Titulo = QStringLiteral("Comentários");
    g.Tabela = QStringLiteral("MIRVO_VEN.PARAMETROS_USUARIO_COBRANCA");
    g.JuntaParametros = false;
    g.Confirmacao = QStringLiteral("Você tem certeza que deseja excluir o registro?");
    g.TipoConfirmacao = mtConfirmation;
    g.NaoAbortaNoNao = true;
    g.ExigeChave = false;
    // Any open database logon not yet listed for the company (a user listed twice would
    // only be a duplicate row).
    g.SqlUsuarios = [](const QString &empresa) {
        // Receives the company as text and inserts it into the statement, so the caller has to
        // pass a plain number. The NOT EXISTS part hides users already listed for that company; a
        // user listed for another company is still offered.
        return QStringLiteral("SELECT U.USERNAME Usuário\n"
                              "  FROM DBA_USERS U\n"
                              " WHERE U.ACCOUNT_STATUS = 'OPEN'\n"
                              "   AND U.DEFAULT_TABLESPACE = 'USERS'\n"
                              "   AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS_USUARIO_COBRANCA C\n"
                              "                    WHERE C.USUARIO = U.USERNAME\n"
                              "                      AND C.CODIGO_EMPRESA = %1)").arg(empresa);
    };
    g.ColunaPadraoUsuarios = 1;
    g.OperadorPadraoUsuarios = 2;
    g.DicaAdiciona = QStringLiteral("Inclui Usuário");
    g.DicaExclui = QStringLiteral("Exclui Usuário");
    g.SelecionaLinha = true;
    return {g};
}

// ---- ICMS -------------------------------------------------------------------------------------------

std::vector<TDefinicaoControle> ControlesIcms()
{
    // The entire section is one page. The name is held once and taken by reference in the group
    // helper, which is not used beyond this function.
    const QString i = QStringLiteral("ICMS");
    auto grupo = [&](const QString &nome, const QString &titulo) {
        return TDefinicaoControle{TTipoControle::Grupo, i, nome, {}, titulo, {}, {}, 1, {}};
    };
    // Two blocks with parallel lookups: X1 to X4 for the ICMS payment slip, X5 to X8 for the
    // advance ICMS-ST title. lbFornecedorUfIcmsSt is a mere label row without a column, standing
    // where the first block has its supplier lookup.
    return {
        grupo(QStringLiteral("gbGuiaIcms"), QStringLiteral("Parâmetros para Pagamento da Guia de ICMS")),
        Pesq(i, QStringLiteral("X1")),
        Pesq(i, QStringLiteral("X2")),
        Pesq(i, QStringLiteral("X3")),
        Pesq(i, QStringLiteral("X4")),
        grupo(QStringLiteral("gbIcmsStAntecipado"), QStringLiteral("Parâmetros para ICMS-ST Antecipado")),
        grupo(QStringLiteral("gbTituloPagarSt"), QStringLiteral("Dados do Título a Pagar")),
        Pesq(i, QStringLiteral("X5")),
        // The suppliers of this title are set per state: the row holds "&Configurar por UF...".
        TDefinicaoControle{TTipoControle::Rotulo, i, QStringLiteral("lbFornecedorUfIcmsSt"), {}, QStringLiteral("Fornecedor"), {}, {}, 1, {}},
        Pesq(i, QStringLiteral("X6")),
        Pesq(i, QStringLiteral("X7")),
        Pesq(i, QStringLiteral("X8")),
        Check(i, QStringLiteral("DBCheckBox68"), QStringLiteral("EXIBIR_ICMS_ANTECIPADO_DANFE"), QStringLiteral("Exibir Base Cálculo e Valor ICMS Antecipado nos Dados Adicionais do Danfe")),
        grupo(QStringLiteral("gbTituloReceberSt"), QStringLiteral("Dados do Título a Receber")),
        Check(i, QStringLiteral("DBcheckIncluiICMSAntecipado"), QStringLiteral("INCLUI_ICMS_ANTECIPADO_RECEBER"), QStringLiteral("Incluir Valor ICMS Antecipado para Título a Receber")),
        Check(i, QStringLiteral("cbGerarTituloReceberSeparado"), QStringLiteral("GERAR_TITULO_RECEBER_SEPARADO"), QStringLiteral("Gerar TÍtulo Receber Separado (Não Vinculado à Primeira Parcela)")),
        Edit(i, QStringLiteral("edDiaVencimentoTitulo"), QStringLiteral("DIA_VENCIMENTO_TITULO"), QStringLiteral("Dias para o Vencimento")),
    };
}

std::vector<TDefinicaoPesquisa> PesquisasIcms()
{
    // Most entries use ready-made exits; X1 and X6 bring their own, because they test more than
    // the existence of the code. The explicit control names are kept as they are, since other code
    // may only reach the controls by name.
    std::vector<TDefinicaoPesquisa> v;
    TDefinicaoPesquisa f = PesquisaBase(QStringLiteral("X1"), QStringLiteral("FornecedorIcms"), QStringLiteral("DBEdit12"),
                                        QStringLiteral("SpeedButton3"), QStringLiteral("Fornecedor"), QStringLiteral("FORNECEDOR_ICMS"),
                                        QStringLiteral("RAZAO_SOCIAL_FORNECEDOR_ICMS"), 2, 1);
    f.SqlPesquisa = Fixo(QStringLiteral("SELECT F.CODIGO_FORNECEDOR Código, F.RAZAO_SOCIAL Razão_Social\n"
                                        "  FROM MIRVO_MAT.FORNECEDOR F\n"
                                        "  JOIN MIRVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
                                        " WHERE F.SITUACAO = 'A'"));
    // An active supplier of an active entity; an unknown or inactive one is cleared with an
    // error that lets the focus go.
    f.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        // An empty supplier ends the exit at once and writes nothing. From here on two separate
        // conditions are checked: the supplier's own situation, then the state of the entity
        // behind it.
        TField *codigo = reg->FieldByName(QStringLiteral("FORNECEDOR_ICMS"));
        if (codigo->IsNull())
            return;
        // The condition SITUACAO = 'A' makes an inactive supplier look the same as an unknown one,
        // which is why the message covers both cases.
        const QVariant nome = sv.BuscaValorCampo(QStringLiteral("MIRVO_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                                                 QStringLiteral("CODIGO_FORNECEDOR"), codigo->Value(), QStringLiteral("SITUACAO = 'A'"));
        // Empties code and name, shows the error and returns normally. This is deliberately not
        // done through Recusa, which would hold the user in the field.
        if (nome.isNull()) {
            TConstrutorAbas::Grava(reg, QStringLiteral("RAZAO_SOCIAL_FORNECEDOR_ICMS"), QVariant());
            TConstrutorAbas::Grava(reg, QStringLiteral("FORNECEDOR_ICMS"), QVariant());
            MessageDlg(QStringLiteral("Fornecedor inexistente ou inativo!"), mtError, mbOK);
            return;
        }
        TConstrutorAbas::Grava(reg, QStringLiteral("RAZAO_SOCIAL_FORNECEDOR_ICMS"), nome);
        // Searched without the situation, as the supplier is already known to be active here. This
        // needs to come after the name is stored, so the name stays on screen when the entity is
        // the reason for the refusal.
        const QVariant entidade = sv.BuscaValorCampo(QStringLiteral("MIRVO_MAT.FORNECEDOR"), QStringLiteral("ID_ENTIDADE"),
                                                     QStringLiteral("CODIGO_FORNECEDOR"), codigo->Value(), QString());
        // A supplier with no entity passes, since there is nothing to be inactive. The freight
        // agent FR15 is stricter and refuses an empty entity as well.
        if (!entidade.isNull() && sv.EntidadeAtiva(entidade.toDouble()) == 0)
            TConstrutorAbas::Recusa(campo, QStringLiteral("Atenção! Esse Fornecedor (Guia ICMS) encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "), mtError);
    };
    v.push_back(f);

    TDefinicaoPesquisa empenho = PesquisaDescrita(QStringLiteral("X2"), QStringLiteral("EmpenhoIcms"), QStringLiteral("DBEdit14"), QStringLiteral("SpeedButton4"),
                                     QStringLiteral("Empenho"), QStringLiteral("EMPENHO_ICMS"), QStringLiteral("DESCRICAO_EMPENHO_ICMS"),
                                     QStringLiteral("SELECT CODIGO_EMPENHO Código, DESCRICAO Descrição\n"
                                                    "  FROM MIRVO_GER.EMPENHO\n"
                                                    " WHERE ATIVO = 1\n"
                                                    "   AND TIPO_EMPENHO_FINANCEIRO = 1"),
                                     2, 2, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_GER.EMPENHO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_EMPENHO"));
    v.push_back(empenho);
    v.push_back(PesquisaDescrita(QStringLiteral("X3"), QStringLiteral("ObjetoCustoIcms"), QStringLiteral("edObjetoCustoIcms"), QStringLiteral("btObjetoCustoIcms"),
                         QStringLiteral("Objeto de Custo"), QStringLiteral("OBJETO_CUSTO_ICMS"), QStringLiteral("DESCRICAO_OBJETO_ICMS"),
                         QStringLiteral("SELECT O.CODIGO_OBJETO_CUSTO Código, O.DESCRICAO Objeto_de_Custo\n"
                                        "  FROM MIRVO_GER.OBJETO_CUSTO O\n"
                                        " WHERE O.ATIVO = 1"),
                         2, 2, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_GER.OBJETO_CUSTO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_OBJETO_CUSTO")));
    // The statement is shared by X4 and X8, which differ in the columns they fill. It has no
    // filter, so the two lists show the same title kinds.
    const QString especies = QStringLiteral("SELECT CODIGO_ESPECIE Espécie_Titulo, DESCRICAO Descrição\n"
                                            "  FROM MIRVO_FIN.ESPECIE_TITULO");
    v.push_back(PesquisaDescrita(QStringLiteral("X4"), QStringLiteral("EspecieIcms"), QStringLiteral("DBEdit17"), QStringLiteral("SpeedButton7"),
                         QStringLiteral("Espécie Titulo"), QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("DESCRICAO_ESPECIE_ICMS"),
                         especies, 1, 2, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_FIN.ESPECIE_TITULO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_ESPECIE")));
    // The list is limited to companies the database user of the session is permitted to see,
    // through EMPRESAS_PERMITIDAS. The exit takes its name from the company table itself.
    TDefinicaoPesquisa empresa = PesquisaDescrita(QStringLiteral("X5"), QStringLiteral("EmpresaLocal"), QStringLiteral("DBEdit88"), QStringLiteral("b_empresaLocal"),
                                     QStringLiteral("Empresa Local"), QStringLiteral("EMPRESA_LOCAL_ICMSST_ANT"), QStringLiteral("EMPRESA_ICMS_ANT"),
                                     QStringLiteral("SELECT CODIGO_EMPRESA Código_Empresa, RAZAO_SOCIAL Razão_Social\n"
                                                    "  FROM MIRVO_FIS.EMPRESA\n"
                                                    " WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM MIRVO.EMPRESAS_PERMITIDAS\n"
                                                    "                           WHERE USERNAME = session_user)"),
                                     1, 2, TTipoSaida::Descreve, QStringLiteral("MIRVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"));
    v.push_back(empresa);
    // The ST account: described by its number; a deactivated or non-financial one is refused.
    TDefinicaoPesquisa conta;
    // Built field by field because the statement needs the record. CONTA is the typed account
    // number and a display column; the companion X7 holds the cost object that is emptied together
    // with this account.
    conta.Id = QStringLiteral("X6");
    conta.Nome = QStringLiteral("ContaIcmsSt");
    conta.NomeEdit = QStringLiteral("DBEdit85");
    conta.NomeBotao = QStringLiteral("b_empenho_ant");
    conta.Titulo = QStringLiteral("Conta Contábil");
    conta.ColunaCodigo = QStringLiteral("CONTA");
    conta.ColunaDescricao = QStringLiteral("NOME_CONTA_ICMS_ANT");
    conta.SqlPesquisa = [](TDataSet *reg) {
        // The single argument fills both places marked %1, the company itself and the branch
        // search for its head office. This is the same account rule as kContasMultiCte, except
        // that it starts from the record's company while that one asks the database for the
        // session's company.
        return QStringLiteral("SELECT C.DESCRICAO Descrição, C.CONTA Conta\n"
                              "  FROM MIRVO_FIS.CONTA_CONTABIL C\n"
                              " WHERE C.ATIVA = 1\n"
                              "   AND C.VISIVEL_FINANCEIRO = 1\n"
                              "   AND (C.CODIGO_EMPRESA = %1\n"
                              "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM MIRVO_FIS.FILIAL F\n"
                              "                                 WHERE F.CODIGO_EMPRESA_FILIAL = %1))\n"
                              "   AND MIRVO_FIS.PKG_CONTA_CONTABIL__POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0").arg(Empresa(reg));
    };
    conta.ColunaPadrao = 2;
    conta.OperadorPadrao = 1;
    conta.ColunaResultado = 2;   // the account's number, not its description
    conta.NaoFocaAoPesquisar = true;
    conta.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        // Emptying the account also empties the ST cost object and its name, which are chosen to
        // go with it. The account's own column is not in the list, as the edit the user has just
        // emptied stands for it.
        if (campo.Edit->Text().isEmpty()) {
            for (const char *c : {"OBJETO_CUSTO_ICMSST_ANT", "NOME_OBJETO_CST_ANT", "NOME_CONTA_ICMS_ANT"})
                TConstrutorAbas::Grava(reg, QString::fromLatin1(c), QVariant());
            return;
        }
        // Searched by the typed text and with no condition on activity, so a deactivated account
        // still gets its name shown before it is refused below.
        const QVariant nome = sv.BuscaValorCampo(QStringLiteral("MIRVO_FIS.CONTA_CONTABIL"), QStringLiteral("DESCRICAO"),
                                                 QStringLiteral("CONTA"), campo.Edit->Text(), QString());
        TConstrutorAbas::Grava(reg, QStringLiteral("NOME_CONTA_ICMS_ANT"), nome.isNull() ? QVariant(QString()) : nome);
        TQuery q;
        q.SetDatabase(sv.Conexao);
        // A second search fetches the two flags together, which the single-value search above
        // cannot do. The number goes in as a parameter because it is typed text.
        q.SetSQL({QStringLiteral("SELECT ATIVA, VISIVEL_FINANCEIRO FROM MIRVO_FIS.CONTA_CONTABIL WHERE CONTA = :CONTA")});
        q.ParamByName(QStringLiteral("CONTA"))->SetValue(campo.Edit->Text());
        q.Open();
        // An account that is not found is read as 0 for both flags, so it ends in the message for
        // a deactivated account and needs no case of its own. Activity is tested first; an account
        // with ATIVA 1 and VISIVEL_FINANCEIRO 0 reaches the second message.
        const int ativa = q.IsEmpty() ? 0 : q.Fields(0)->AsInteger();
        const int visivel = q.IsEmpty() ? 0 : q.Fields(1)->AsInteger();
        if (ativa == 0)
            TConstrutorAbas::Recusa(campo, QStringLiteral("Conta Desativada!!"));
        if (visivel == 0)
            TConstrutorAbas::Recusa(campo, QStringLiteral("Conta não permitida para Financeiro!!"));
    };
    v.push_back(conta);
    v.push_back(PesquisaDescrita(QStringLiteral("X7"), QStringLiteral("ObjetoCustoIcmsSt"), QStringLiteral("DBEdit86"), QStringLiteral("b_objeto_custo"),
                         QStringLiteral("Objeto de Custo"), QStringLiteral("OBJETO_CUSTO_ICMSST_ANT"), QStringLiteral("NOME_OBJETO_CST_ANT"),
                         QStringLiteral("SELECT DESCRICAO Descrição, CODIGO_OBJETO_CUSTO Código\n"
                                        "  FROM MIRVO_GER.OBJETO_CUSTO\n"
                                        " WHERE ATIVO = 1"),
                         2, 1, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_GER.OBJETO_CUSTO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_OBJETO_CUSTO")));
    // Works on the entry pushed last, so it must follow the X7 line directly. Putting another
    // lookup between the two would set the result column on the wrong one. The value is needed
    // because the X7 list shows the description first.
    v.back().ColunaResultado = 2;   // the cost object's code, not its description
    v.push_back(PesquisaDescrita(QStringLiteral("X8"), QStringLiteral("EspecieIcmsSt"), QStringLiteral("DBEdit87"), QStringLiteral("b_especie_ant"),
                         QStringLiteral("Espécie Título"), QStringLiteral("CODIGO_ESPECIE_ANT"), QStringLiteral("DESCRICAO_ESPECIE_ANT"),
                         especies, 1, 2, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_FIN.ESPECIE_TITULO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_ESPECIE")));
    return v;
}

// ---- Frete ------------------------------------------------------------------------------------------

std::vector<TDefinicaoControle> ControlesFrete()
{
    // Page paths of the freight tab, up to three levels deep, named once each. Entries that are
    // about CTRC are divided into incoming and outgoing, each with a page for titles and one for
    // notes.
    const QString pagar = QStringLiteral("Frete|Entradas - CTRC|Títulos a Pagar");
    const QString entradas = QStringLiteral("Frete|Entradas - CTRC|Notas de Entrada");
    const QString receber = QStringLiteral("Frete|Saídas - CTRC|Título a Receber");
    const QString notasSaida = QStringLiteral("Frete|Saídas - CTRC|Notas de Saída");
    const QString obs = QStringLiteral("Frete|Observação");
    const QString cte = QStringLiteral("Frete|CT-e");
    const QString naturezaCtrc = QStringLiteral("Frete|Natureza Operação - CTRC");
    const QString naturezaNota = QStringLiteral("Frete|Natureza Operação - Nota de Entrada");
    const QString fechamento = QStringLiteral("Frete|Fechamento Frete de Venda");
    // The pages in their order on screen, before their controls.
    return {
        Pesq(pagar, QStringLiteral("FR1")),
        Pesq(pagar, QStringLiteral("FR2")),
        Edit(entradas, QStringLiteral("edEspecieNotaFrete"), QStringLiteral("ESPECIE_NOTA_FRETE"), QStringLiteral("Espécie")),
        Edit(entradas, QStringLiteral("edSerieNotaFrete"), QStringLiteral("SERIE_NOTA_FRETE"), QStringLiteral("Série")),
        Pesq(entradas, QStringLiteral("FR3")),
        Pesq(entradas, QStringLiteral("FR4")),
        Edit(entradas, QStringLiteral("edObservacaoNotaFrete"), QStringLiteral("OBSERVACAO_NOTA_FRETE"), QStringLiteral("Observação")),
        Pesq(entradas, QStringLiteral("FR5")),
        Pesq(entradas, QStringLiteral("FR6")),
        Pesq(entradas, QStringLiteral("FR7")),
        Check(receber, QStringLiteral("cbGerarReceberFreteTerceiro"), QStringLiteral("GERAR_RECEBER_FRETE_TERCEIRO"), QStringLiteral("Gerar Título Receber de Terceiros")),
        Pesq(receber, QStringLiteral("FR8")),
        Pesq(receber, QStringLiteral("FR9")),
        Pesq(receber, QStringLiteral("FR10")),
        Pesq(receber, QStringLiteral("FR11")),
        Pesq(receber, QStringLiteral("FR12")),
        Pesq(receber, QStringLiteral("FR13")),
        Pesq(receber, QStringLiteral("FR14")),
        Pesq(receber, QStringLiteral("FR15")),
        Pesq(notasSaida, QStringLiteral("FR16")),
        Check(notasSaida, QStringLiteral("cbCreditaIcmsFrete"), QStringLiteral("CREDITA_ICMS_FRETE"), QStringLiteral("Credita ICMS")),
        Check(notasSaida, QStringLiteral("cbIcmsPagoTomador"), QStringLiteral("ICMS_PAGO_TOMADOR"), QStringLiteral("ICMS pago pelo tomador do serviço")),
        Edit(obs, QStringLiteral("edObservacaoCtrc"), QStringLiteral("OBSERVACAO_CTRC"), QString()),
        Check(cte, QStringLiteral("cbUtilizaCte"), QStringLiteral("UTILIZA_CTE"), QStringLiteral("Conhecimento de Transporte Eletrônico")),
        Edit(cte, QStringLiteral("edVersaoLayoutCte"), QStringLiteral("VERSAO_LAYOUT_CTE"), QStringLiteral("Versão XML")),
        Edit(cte, QStringLiteral("edVersaoProcessoCte"), QStringLiteral("VERSAO_PROCESSO_CTE"), QStringLiteral("Versão Processo")),
        Edit(cte, QStringLiteral("edModeloCte"), QStringLiteral("MODELO_CTE"), QStringLiteral("Modelo")),
        Radio(cte, QStringLiteral("rgIdentificacaoAmbienteCte"), QStringLiteral("IDENTIFICACAO_AMBIENTE_CTE"), QStringLiteral("Identificação Ambiente"),
              {QStringLiteral("1 - Produção"), QStringLiteral("2 - Homologação")}, {QStringLiteral("1"), QStringLiteral("2")}, 2),
        Check(cte, QStringLiteral("cbImprimeDacteConferencia"), QStringLiteral("IMPRIME_DACTE_CONFERENCIA"), QStringLiteral("Imprime DACTE de Conferência")),
        TDefinicaoControle{TTipoControle::Grupo, cte, QStringLiteral("gbSerieFreteCte"), {}, QStringLiteral("Série Frete CT-e"), {}, {}, 1, {}},
        Edit(cte, QStringLiteral("edSerieCte"), QStringLiteral("SERIE_CTE"), QStringLiteral("Série")),
        Pesq(cte, QStringLiteral("FR26")),
        Pesq(cte, QStringLiteral("FR27")),
        Check(cte, QStringLiteral("cbObrigatorioMotoristaCte"), QStringLiteral("OBRIGATORIO_MOTORISTA_CTE"), QStringLiteral("Valida Campos Obrigatórios do Motorista")),
        Check(cte, QStringLiteral("cbObrigatorioVeiculoCte"), QStringLiteral("OBRIGATORIO_VEICULO_CTE"), QStringLiteral("Valida Campos Obrigatórios do Veículo")),
        Pesq(naturezaCtrc, QStringLiteral("FR17")),
        Pesq(naturezaCtrc, QStringLiteral("FR18")),
        Pesq(naturezaNota, QStringLiteral("FR19")),
        Pesq(naturezaNota, QStringLiteral("FR20")),
        Check(QStringLiteral("Frete"), QStringLiteral("cbControlaCtrcEmpresa"), QStringLiteral("CONTROLA_CTRC_EMPRESA"), QStringLiteral("Controle de CTRC por Empresa")),
        Pesq(fechamento, QStringLiteral("FR21")),
        Pesq(fechamento, QStringLiteral("FR22")),
        Pesq(fechamento, QStringLiteral("FR23")),
        Pesq(fechamento, QStringLiteral("FR25")),
        Check(fechamento, QStringLiteral("cbFreteRpa"), QStringLiteral("FRETE_RPA"), QStringLiteral("Fechamento com RPA")),
        Check(fechamento, QStringLiteral("cbPesoBrutoNotaFrete"), QStringLiteral("PESO_BRUTO_NOTA_FRETE"), QStringLiteral("Utiliza peso bruto da nota no cálculo do frete")),
        Check(fechamento, QStringLiteral("cbValidaCanhotoFrete"), QStringLiteral("VALIDA_CANHOTO_FRETE"), QStringLiteral("Validar Recebimento de Canhoto no Fechamento do Frete")),
        Check(fechamento, QStringLiteral("cbTaxaEntregaSetor"), QStringLiteral("TAXA_ENTREGA_SETOR"), QStringLiteral("Calcular Taxa Entrega por Setor")),
        Pesq(fechamento, QStringLiteral("FR24")),
    };
}

std::vector<TDefinicaoRegra> RegrasFrete()
{
    // F1 switches the electronic bill fields by cbUtilizaCte; lookups FR26 and FR27 on the same
    // page are not among its targets. F2 names the controls of FR24 and, as record columns, the
    // three values its exit writes or reads: description, key and code.
    return {{QStringLiteral("F1"), QStringLiteral("cbUtilizaCte"), TTipoRegra::Habilita,
             {QStringLiteral("edVersaoLayoutCte"), QStringLiteral("edVersaoProcessoCte"), QStringLiteral("edModeloCte"),
              QStringLiteral("rgIdentificacaoAmbienteCte"), QStringLiteral("cbImprimeDacteConferencia"), QStringLiteral("edSerieCte")},
             {}, false},
            // The per-sector delivery fee needs its expense.
            {QStringLiteral("F2"), QStringLiteral("cbTaxaEntregaSetor"), TTipoRegra::SomenteLeituraCor,
             {QStringLiteral("edtDespesaTaxaEntrega"), QStringLiteral("btnDespesaTaxaEntrega")},
             {QStringLiteral("DESCRICAO_DESPESA_TAXA_ENTREGA"), QStringLiteral("DESPESA_TAXA_ENTREGA"), QStringLiteral("CODIGO_DESPESA_TAXA_ENTREGA")},
             false}};
}

std::vector<TDefinicaoPesquisa> PesquisasFrete()
{
    std::vector<TDefinicaoPesquisa> v;
    // Statements used by more than one lookup are kept here so that the lists cannot drift apart:
    // empenhos serves FR1, FR10 and FR11, categoriasEntrada serves FR3 and FR4, and fornecedores
    // serves the supplier table further down.
    const QString empenhos = QStringLiteral("SELECT CODIGO_EMPENHO Código, DESCRICAO Descrição\n"
                                            "  FROM MIRVO_GER.EMPENHO\n"
                                            " WHERE ATIVO = 1 AND TIPO_EMPENHO_FINANCEIRO = 1");
    // An alias with a space has to be quoted. It is written in lower case because the search
    // dialog quotes its column names in lower case, and a quoted name must match exactly.
    const QString empresas = QStringLiteral("SELECT CODIGO_EMPRESA Código, RAZAO_SOCIAL \"razão social\" FROM MIRVO_FIS.EMPRESA");
    const QString categoriasEntrada = QStringLiteral("SELECT C.SEQUENCIAL_CATEGORIA_ENTRADA Código, C.DESCRICAO Categoria\n"
                                                     "  FROM MIRVO_MAT.CATEGORIA_NOTA_ENTRADA C\n"
                                                     " WHERE C.ATIVA = 1");
    const QString fornecedores = QStringLiteral("SELECT F.CODIGO_FORNECEDOR Código, F.RAZAO_SOCIAL Fornecedor\n"
                                                "  FROM MIRVO_MAT.FORNECEDOR F\n"
                                                "  JOIN MIRVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE");
    const QString naturezas = QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO Código, NOME \"natureza operação\"\n"
                                             "  FROM MIRVO_MAT.NATUREZA_OPERACAO\n"
                                             " ORDER BY NOME");
    const QString despesasCredito = QStringLiteral("SELECT CODIGO_DESPESA Código, DESCRICAO Descrição\n"
                                                   "  FROM MIRVO_FRO.TIPO_DESPESA\n"
                                                   " WHERE TIPO_DESPESA = 'C'\n"
                                                   " ORDER BY CODIGO_DESPESA");

    v.push_back(PesquisaDescrita(QStringLiteral("FR1"), QStringLiteral("EmpenhoFrete"), QStringLiteral("DBEdit31"), QStringLiteral("SpeedButton17"),
                         QStringLiteral("Empenho/ Conta Contábil"), QStringLiteral("EMPENHO_FRETE"), QStringLiteral("DESC_EMPENHO_FRETE"),
                         empenhos, 2, 2, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_GER.EMPENHO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_EMPENHO")));

    // A local company, or the title's own company when none is given.
    auto empresaLocal = [&](const QString &id, const QString &edit, const QString &botao, const QString &coluna, const QString &descricao) {
        // The edit's name also serves as the lookup's name, so there is a single identifier for
        // both. The helper is used for the payable title (FR2) and the receivable title (FR8).
        TDefinicaoPesquisa d = PesquisaBase(id, edit, edit, botao, QStringLiteral("Código Empresa Local"), coluna, descricao, 2, 2);
        d.SqlPesquisa = Fixo(empresas);
        // The two column names are captured by value: the exit is stored in the lookup and runs
        // after the helper's references have expired. The statement in empresas can be used by
        // reference above, because it is consumed while the helper runs.
        d.SaidaPropria = [coluna, descricao](TCampoPesquisa &, TDataSet *reg, const TServicosEditor &sv) {
            TField *codigo = reg->FieldByName(coluna);
            // An empty code is a valid choice here, and the description says what it means in
            // place of a company name. That text is therefore shown, not treated as an error or
            // left blank.
            if (codigo->IsNull()) {
                TConstrutorAbas::Grava(reg, descricao, QStringLiteral("A Empresa Local será a mesma do título"));
                return;
            }
            TConstrutorAbas::Grava(reg, descricao, sv.BuscaValorCampo(QStringLiteral("MIRVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                                                      QStringLiteral("CODIGO_EMPRESA"), codigo->Value(), QString()));
        };
        return d;
    };
    v.push_back(empresaLocal(QStringLiteral("FR2"), QStringLiteral("DBEdit35"), QStringLiteral("SpeedButton20"),
                             QStringLiteral("CODIGO_EMPRESA_LOCAL"), QStringLiteral("EMPRESA_LOCAL")));

    v.push_back(PesquisaDescrita(QStringLiteral("FR3"), QStringLiteral("CategoriaFreteVenda"), QStringLiteral("DBEdit29"), QStringLiteral("SpeedButton15"),
                         QStringLiteral("Categoria Venda"), QStringLiteral("CATEGORIA_FRETE_VENDA"), QStringLiteral("DESC_CATEGORIA_FRETE_VENDA"),
                         categoriasEntrada, 2, 2, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("DESCRICAO"),
                         QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")));
    v.push_back(PesquisaDescrita(QStringLiteral("FR4"), QStringLiteral("CategoriaFreteTransf"), QStringLiteral("DBEdit30"), QStringLiteral("SpeedButton16"),
                         QStringLiteral("Categoria Transferência"), QStringLiteral("CATEGORIA_FRETE_TRANSFERENCIA"),
                         QStringLiteral("DESC_CATEGORIA_FRETE_TRANSF"), categoriasEntrada, 2, 2, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_MAT.CATEGORIA_NOTA_ENTRADA"),
                         QStringLiteral("DESCRICAO"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")));

    // Suppliers: the name, then the supplier's entity must be active.
    const struct {
        // One row per supplier field. titulo is the caption and quem is the wording inside the
        // message; they are separate because the two are not spelled alike for FR6.
        const char *id, *edit, *botao, *titulo, *coluna, *descricao, *quem;
    } fornecedoresFrete[] = {
        {"FR5", "DBEdit32", "SpeedButton18", "Fornecedor do Frete", "FORNECEDOR_FRETE", "DESC_FORNECEDOR_FRETE", "Fornecedor do Frete"},
        {"FR6", "DBEdit33", "SpeedButton19", "Fornecedor Nota/Titulo", "FORNECEDOR_TITULO_FRETE", "DESC_FORNECEDOR_TITULO_FRETE", "Fornecedor Nota/Título"},
        {"FR7", "DBEdit53", "SpeedButton26", "Fornecedor para Importação", "FORNECEDOR_IMPORT_FRETE", "DESC_FORNECEDOR_IMPORT_FRETE",
         "Fornecedor para Importação"},
    };
    // The texts are read as UTF-8 because some carry accents. As with the local companies, the
    // edit's name is used for the lookup too.
    for (const auto &f : fornecedoresFrete) {
        TDefinicaoPesquisa d = PesquisaBase(QString::fromUtf8(f.id), QString::fromUtf8(f.edit), QString::fromUtf8(f.edit),
                                            QString::fromUtf8(f.botao), QString::fromUtf8(f.titulo), QString::fromUtf8(f.coluna),
                                            QString::fromUtf8(f.descricao), 2, 2);
        d.SqlPesquisa = Fixo(fornecedores);
        // The ready-made exit stores the name and then asks whether the supplier is active, with
        // the message composed below. For FR5 it begins "Atenção! Esse Fornecedor do Frete
        // encontra-se inativado". The list itself is not limited to active suppliers.
        d.Saida = TTipoSaida::DescreveAtiva;
        d.Tabela = QStringLiteral("MIRVO_MAT.FORNECEDOR");
        d.Coluna = QStringLiteral("RAZAO_SOCIAL");
        d.ColunaChave = QStringLiteral("CODIGO_FORNECEDOR");
        d.Mensagem = QStringLiteral("Atenção! Esse %1 encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")
                         .arg(QString::fromUtf8(f.quem));
        v.push_back(d);
    }

    v.push_back(empresaLocal(QStringLiteral("FR8"), QStringLiteral("DBEdit71"), QStringLiteral("SpeedButton36"),
                             QStringLiteral("CODIGO_EMPRESA_LOCAL_RECEBER"), QStringLiteral("EMPRESA_LOCAL_RECEBER")));
    v.push_back(PesquisaDescrita(QStringLiteral("FR9"), QStringLiteral("IndiceTituloFrete"), QStringLiteral("DBEdit59"), QStringLiteral("SpeedButton29"),
                         QStringLiteral("Moeda"), QStringLiteral("CODIGO_INDICE_TITULO_FRETE"), QStringLiteral("DESC_INDICE_TITULO_FRETE"),
                         QStringLiteral("SELECT CODIGO_INDICE Código, DESCRICAO Descrição FROM MIRVO_FIN.INDICE"), 2, 1, TTipoSaida::DescreveSeCodigo,
                         QStringLiteral("MIRVO_FIN.INDICE"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_INDICE")));
    v.push_back(PesquisaDescrita(QStringLiteral("FR10"), QStringLiteral("EmpenhoReceberDe"), QStringLiteral("DBEdit60"), QStringLiteral("SpeedButton30"),
                         QStringLiteral("Empenho Dentro do Estado"), QStringLiteral("EMPENHO_RECEBER_DE_FRETE"), QStringLiteral("DESC_EMPENHO_REC_DE_FRETE"),
                         empenhos, 2, 1, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_GER.EMPENHO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_EMPENHO")));
    v.push_back(PesquisaDescrita(QStringLiteral("FR11"), QStringLiteral("EmpenhoReceberFe"), QStringLiteral("DBEdit61"), QStringLiteral("SpeedButton31"),
                         QStringLiteral("Empenho Fora do Estado"), QStringLiteral("EMPENHO_RECEBER_FE_FRETE"), QStringLiteral("DESC_EMPENHO_REC_FE_FRETE"),
                         empenhos, 2, 1, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_GER.EMPENHO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_EMPENHO")));
    v.push_back(PesquisaDescrita(QStringLiteral("FR12"), QStringLiteral("ObjetoCustoReceberFrete"), QStringLiteral("DBEdit62"), QStringLiteral("SpeedButton32"),
                         QStringLiteral("Objeto de Custo"), QStringLiteral("OBJETO_CUSTO_RECEBER_FRETE"), QStringLiteral("DESC_OBJETO_CUSTO_REC_FRETE"),
                         QStringLiteral("SELECT CODIGO_OBJETO_CUSTO Código, DESCRICAO Descrição\n"
                                        "  FROM MIRVO_GER.OBJETO_CUSTO\n"
                                        " WHERE ATIVO = 1"), 2,
                         1, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_GER.OBJETO_CUSTO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_OBJETO_CUSTO")));
    v.push_back(PesquisaDescrita(QStringLiteral("FR13"), QStringLiteral("EspecieCobrancaFrete"), QStringLiteral("DBEdit63"), QStringLiteral("SpeedButton33"),
                         QStringLiteral("Espécie Cobrança"), QStringLiteral("ESPECIE_COBRANCA_FRETE"), QStringLiteral("DESC_ESPECIE_COBRANCA_FRETE"),
                         QStringLiteral("SELECT ID_ESPECIE_COBRANCA Código, DESCRICAO Descrição FROM MIRVO_FIN.ESPECIE_COBRANCA"), 2, 1, TTipoSaida::DescreveSeCodigo,
                         QStringLiteral("MIRVO_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_ESPECIE_COBRANCA")));
    v.push_back(PesquisaDescrita(QStringLiteral("FR14"), QStringLiteral("EspecieTituloFrete"), QStringLiteral("DBEdit89"), QStringLiteral("SpeedButton38"),
                         QStringLiteral("Espécie Título"), QStringLiteral("SEQUENCIAL_ESPECIE_TIT_FRETE"), QStringLiteral("DESC_ESPECIE_COB_TIT_FRETE"),
                         QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO Código, DESCRICAO Descrição, CODIGO_ESPECIE Espécie\n"
                                        "  FROM MIRVO_FIN.ESPECIE_TITULO"), 2,
                         1, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_FIN.ESPECIE_TITULO"), QStringLiteral("DESCRICAO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")));

    // The agent's name; any agent other than 0 must have an active entity.
    TDefinicaoPesquisa agente = PesquisaBase(QStringLiteral("FR15"), QStringLiteral("DBEdit64"), QStringLiteral("DBEdit64"),
                                             QStringLiteral("SpeedButton34"), QStringLiteral("Agente"),
                                             QStringLiteral("CODIGO_AGENTE_RECEBER_FRETE"),
                                             QStringLiteral("NOME_AGENTE_RECEBER_FRETE"), 2, 1);
    agente.SqlPesquisa = Fixo(QStringLiteral("SELECT R.CODIGO_REPRESENTANTE Código, R.RAZAO_SOCIAL Descrição\n"
                                             "  FROM MIRVO_FIN.REPRESENTANTE R\n"
                                             "  JOIN MIRVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE"));
    agente.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        // Three cases: no code, where nothing is written; code 0, which gets a name but no further
        // check; and other codes, whose entity has to exist and be active.
        TField *codigo = reg->FieldByName(QStringLiteral("CODIGO_AGENTE_RECEBER_FRETE"));
        if (codigo->IsNull())
            return;
        TConstrutorAbas::Grava(reg, QStringLiteral("NOME_AGENTE_RECEBER_FRETE"),
                               sv.BuscaValorCampo(QStringLiteral("MIRVO_FIN.REPRESENTANTE"), QStringLiteral("RAZAO_SOCIAL"),
                                                  QStringLiteral("CODIGO_REPRESENTANTE"), codigo->Value(), QString()));
        // Must stay between the name and the entity search. Agent 0 is accepted as it is, and
        // without this line it would be refused if it has no active entity.
        if (codigo->AsFloat() == 0)
            return;
        const QVariant entidade = sv.BuscaValorCampo(QStringLiteral("MIRVO_FIN.REPRESENTANTE"), QStringLiteral("ID_ENTIDADE"),
                                                     QStringLiteral("CODIGO_REPRESENTANTE"), codigo->Value(), QString());
        // An agent without an entity is refused just like one whose entity is inactive. The name
        // has already been stored by then, so it remains beside the refused code. The null test
        // comes first, since converting a null entity would give 0.
        if (entidade.isNull() || sv.EntidadeAtiva(entidade.toDouble()) == 0)
            TConstrutorAbas::Recusa(campo, QStringLiteral("Atenção! Esse Agente (Guia Frete) encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
                                    mtError);
    };
    v.push_back(agente);

    TDefinicaoPesquisa saida = PesquisaDescrita(QStringLiteral("FR16"), QStringLiteral("CategoriaFreteSaida"), QStringLiteral("DBEdit58"),
                                        QStringLiteral("SpeedButton28"), QStringLiteral("Categoria Saída"), QStringLiteral("CATEGORIA_FRETE_SAIDA"),
                                        QStringLiteral("DESC_CATEGORIA_FRETE_SAIDA"),
                                        QStringLiteral("SELECT C.SEQUENCIAL_CATEGORIA_PEDIDO Código, C.DESCRICAO Categoria\n"
                                                       "  FROM MIRVO_VEN.CATEGORIA_PEDIDO C\n"
                                                       " WHERE C.ATIVA = 1"), 2,
                                        2, TTipoSaida::DescreveSeCodigo, QStringLiteral("MIRVO_VEN.CATEGORIA_PEDIDO"), QStringLiteral("DESCRICAO"),
                                        QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
    // Gives typed categories the same limit as the list, which shows rows with ATIVA = 1. The
    // column has no alias here, as the condition goes into the exit's search and not into the
    // statement above.
    saida.Condicao = QStringLiteral("ATIVA = 1");
    v.push_back(saida);

    // Two pairs for inside and outside the state: FR17 and FR18 for the freight bill, FR19 and
    // FR20 for the incoming note. The titles repeat within the table, so the column names are what
    // tells the pairs apart.
    const struct {
        const char *id, *edit, *botao, *titulo, *coluna, *descricao;
    } cfops[] = {
        {"FR17", "DBEdit21", "SpeedButton12", "Dentro do Estado", "CFOP_FRETE_DE", "DESC_NATUREZA_DE"},
        {"FR18", "DBEdit22", "SpeedButton10", "Fora do Estado", "CFOP_FRETE_FE", "DESC_NATUREZA_FE"},
        {"FR19", "DBEdit24", "SpeedButton13", "Dentro do Estado", "CFOP_NOTA_FRETE_DE", "DESC_NATUREZA_DE_N"},
        {"FR20", "DBEdit25", "SpeedButton14", "Fora do Estado", "CFOP_NOTA_FRETE_FE", "DESC_NATUREZA_FE_N"},
    };
    // The four lookups share one statement and one exit and differ in their names and columns
    // alone. The entry FR17 gives the edit DBEdit21 with CFOP_FRETE_DE as its code and
    // DESC_NATUREZA_DE as its description.
    for (const auto &c : cfops)
        v.push_back(PesquisaDescrita(QString::fromUtf8(c.id), QString::fromUtf8(c.edit), QString::fromUtf8(c.edit), QString::fromUtf8(c.botao),
                             QString::fromUtf8(c.titulo), QString::fromUtf8(c.coluna), QString::fromUtf8(c.descricao), naturezas, 2, 1, TTipoSaida::DescreveSeCodigo,
                             QStringLiteral("MIRVO_MAT.NATUREZA_OPERACAO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_NATUREZA_OPERACAO")));

    // The travel category is stored by its id; the code shown is the category's own code.
    TDefinicaoPesquisa viagem = PesquisaFixa(QStringLiteral("FR21"), QStringLiteral("DBEdit36"), QStringLiteral("DBEdit36"),
                                             QStringLiteral("SpeedButton21"), QStringLiteral("Categoria Viagem"),
                                             QStringLiteral("CODIGO_CATEGORIA_VIAGEM"), QStringLiteral("DESC_CATEGORIA_VIAGEM"),
                                             QStringLiteral("SELECT CODIGO Código, DESCRICAO Categoria FROM MIRVO_FRO.CATEGORIA_VIAGEM"), 2, 2);
    // The arguments name the code column of the record, its description column, the source table,
    // that table's key and the id column. CODIGO_CATEGORIA_VIAGEM in the record is compared with
    // CODIGO in the table, so the two names differ on purpose.
    viagem.SaidaPropria = DescreveComId(QStringLiteral("CODIGO_CATEGORIA_VIAGEM"), QStringLiteral("DESC_CATEGORIA_VIAGEM"),
                                        QStringLiteral("MIRVO_FRO.CATEGORIA_VIAGEM"), QStringLiteral("CODIGO"),
                                        QStringLiteral("ID_CATEGORIA_VIAGEM"));
    v.push_back(viagem);

    // The monitoring expense: its description and its sequential, any kind of expense.
    TDefinicaoPesquisa monitoramento =
        PesquisaFixa(QStringLiteral("FR22"), QStringLiteral("DBEdit75"), QStringLiteral("DBEdit75"), QStringLiteral("B_TIPO_DESPESA"),
                     QStringLiteral("Despesa  Monitoramento"), QStringLiteral("CODIGO_DESPESA"), QStringLiteral("DESCRICAO_DESPESA"),
                     QStringLiteral("SELECT CODIGO_DESPESA Código, DESCRICAO Descrição FROM MIRVO_FRO.TIPO_DESPESA"), 2, 2);
    // Here the code has the same name in the record and in the table, and the id kept is
    // SEQUENCIAL_TIPO_DESPESA. An unknown expense is not reported: description and id simply come
    // out empty.
    monitoramento.SaidaPropria = DescreveComId(QStringLiteral("CODIGO_DESPESA"), QStringLiteral("DESCRICAO_DESPESA"),
                                               QStringLiteral("MIRVO_FRO.TIPO_DESPESA"), QStringLiteral("CODIGO_DESPESA"),
                                               QStringLiteral("SEQUENCIAL_TIPO_DESPESA"));
    v.push_back(monitoramento);

    // Unloading and delivery-fee expenses: credit expenses only; a refused code keeps its text.
    auto despesaCredito = [&](const QString &id, const QString &edit, const QString &botao, const QString &titulo, const QString &coluna,
                              const QString &descricao, const QString &sequencial, const QString &naoCadastrada) {
        // The arguments are taken by reference and copied into the exit by SaidaDespesaCredito, so
        // nothing in the stored definition points back to this call. The list and the exit agree
        // on credit expenses.
        TDefinicaoPesquisa d = PesquisaBase(id, edit, edit, botao, titulo, coluna, descricao, 2, 2);
        d.SqlPesquisa = Fixo(despesasCredito);
        d.SaidaPropria = SaidaDespesaCredito(coluna, descricao, sequencial, naoCadastrada);
        return d;
    };
    v.push_back(despesaCredito(QStringLiteral("FR23"), QStringLiteral("edtDespesaDescarga"), QStringLiteral("btnDespesaDescarga"),
                               QStringLiteral("Despesa Descarga"), QStringLiteral("CODIGO_DESPESA_DESCARGA"), QStringLiteral("DESCRICAO_DESPESA_DESCARGA"),
                               QStringLiteral("SEQUENCIAL_TIPO_DESPESA_DESCAR"), QStringLiteral("Tipo Despesa inválido ou não cadastrado.")));
    // The names are easily confused: CODIGO_DESPESA_TAXA_ENTREGA is the typed code,
    // DESPESA_TAXA_ENTREGA the key found for it. Swapping them would store the key where the code
    // belongs. The edit and button names are the ones rule F2 switches.
    v.push_back(despesaCredito(QStringLiteral("FR24"), QStringLiteral("edtDespesaTaxaEntrega"), QStringLiteral("btnDespesaTaxaEntrega"),
                               QStringLiteral("Despesa Taxa Entrega"), QStringLiteral("CODIGO_DESPESA_TAXA_ENTREGA"),
                               QStringLiteral("DESCRICAO_DESPESA_TAXA_ENTREGA"), QStringLiteral("DESPESA_TAXA_ENTREGA"),
                               QStringLiteral("Tipo Despesa Taxa Entrega inválido ou não cadastrado.")));

    // The e-mail auto text of freight closing: a logistics text only.
    TDefinicaoPesquisa texto = PesquisaBase(QStringLiteral("FR25"), QStringLiteral("edtAutoTextoEmail"),
                                            QStringLiteral("edtAutoTextoEmail"), QStringLiteral("SpB_AutoTextoEmail"),
                                            QStringLiteral("Auto Texto E-mail"), QStringLiteral("ID_AUTO_TEXTO_LOGISTICA"),
                                            QStringLiteral("DESC_AUTO_TEXTO_EMAIL"), 2, 1);
    // Shows the texts of process 5. The exit tests the same number, though in another way than the
    // other auto-text lookups, which put the process into their search.
    texto.SqlPesquisa = Fixo(QStringLiteral("SELECT ATXT.ID_AUTO_TEXTO Código, ATXT.NOME Descrição, ATXT.ASSUNTO Assunto\n"
                                            "  FROM MIRVO.AUTO_TEXTO ATXT\n"
                                            " WHERE ATXT.ID_PROCESSO_NOTIFICACAO = 5\n"
                                            " ORDER BY ATXT.ID_AUTO_TEXTO"));
    texto.SomenteBotaoHabilitado = true;
    texto.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        TField *codigo = reg->FieldByName(QStringLiteral("ID_AUTO_TEXTO_LOGISTICA"));
        // An empty code and zero both mean that no text is used. They empty the description and
        // are accepted.
        if (codigo->IsNull() || codigo->AsFloat() == 0) {
            TConstrutorAbas::Grava(reg, QStringLiteral("DESC_AUTO_TEXTO_EMAIL"), QVariant());
            return;
        }
        // The process is fetched as a value instead of being made a condition, so that the exit
        // can tell a text that does not exist from one that exists but belongs to another process.
        const QVariant processo = sv.BuscaValorCampo(QStringLiteral("MIRVO.AUTO_TEXTO"), QStringLiteral("ID_PROCESSO_NOTIFICACAO"),
                                                     QStringLiteral("ID_AUTO_TEXTO"), codigo->Value(), QString());
        const QVariant nome = sv.BuscaValorCampo(QStringLiteral("MIRVO.AUTO_TEXTO"), QStringLiteral("NOME"), QStringLiteral("ID_AUTO_TEXTO"),
                                                 codigo->Value(), QString());
        // Both values have to be missing for the text to count as not registered. A text that has
        // a process but no name goes on to the next test.
        if (nome.isNull() && processo.isNull()) {
            TConstrutorAbas::Grava(reg, QStringLiteral("DESC_AUTO_TEXTO_EMAIL"), QVariant());
            TConstrutorAbas::Recusa(campo, QStringLiteral("ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não cadastrado."));
        }
        // An empty process converts to 0 and is therefore refused like another process. Text 12
        // with process 7, for instance, exists but ends here. The name is stored after both tests,
        // in the last line.
        if (processo.toInt() != 5) {
            TConstrutorAbas::Grava(reg, QStringLiteral("DESC_AUTO_TEXTO_EMAIL"), QVariant());
            TConstrutorAbas::Recusa(campo, QStringLiteral("ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não é do Tipo Logística."));
        }
        TConstrutorAbas::Grava(reg, QStringLiteral("DESC_AUTO_TEXTO_EMAIL"), nome);
    };
    v.push_back(texto);

    // The CT-e charge instruction: an unknown one is reported and the focus goes back.
    TDefinicaoPesquisa instrucao = PesquisaBase(QStringLiteral("FR26"), QStringLiteral("edtInstCobranca"),
                                                QStringLiteral("edtInstCobranca"), QStringLiteral("btnInstCobranca"),
                                                QStringLiteral("Inst. de Cobrança"), QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"),
                                                QStringLiteral("DESC_INSTRUCAO_COBRANCA"), 2, 3);
    // Offers the discount instructions that update a title, newest code first. NaoFocaAoPesquisar
    // is set below, as for the other instruction lookup D2.
    instrucao.SqlPesquisa = Fixo(QStringLiteral("SELECT CODIGO_INSTRUCAO_COBRANCA Código, DESCRICAO Descrição\n"
                                                "  FROM MIRVO_FIN.INSTRUCAO_COBRANCA\n"
                                                " WHERE TIPO_COMPLEMENTO = 'D' AND CAMPO_MODIFICACAO = 'D' AND ATUALIZA_TITULO = 1\n"
                                                " ORDER BY CODIGO_INSTRUCAO_COBRANCA DESC"));
    instrucao.NaoFocaAoPesquisar = true;
    instrucao.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        // A blank edit is left without a check, and the description is not touched.
        if (campo.Edit->Text().trimmed().isEmpty())
            return;
        const QVariant descricao = sv.BuscaValorCampo(QStringLiteral("MIRVO_FIN.INSTRUCAO_COBRANCA"), QStringLiteral("DESCRICAO"),
                                                      QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"),
                                                      reg->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value(),
                                                      QStringLiteral("CAMPO_MODIFICACAO = 'D'"));
        // Stored before the result is examined: for an unknown instruction the value is null, and
        // this line is what empties the old description.
        TConstrutorAbas::Grava(reg, QStringLiteral("DESC_INSTRUCAO_COBRANCA"), descricao);
        if (descricao.isNull()) {
            MessageDlg(QStringLiteral("Instrução de Cobrança inválida ou não cadastrada."), mtWarning, mbOK);
            // The focus is sent back by hand because the exit ends normally after its message.
            // CanFocus is asked first, since setting the focus on a hidden or disabled edit is an
            // error in this kind of library. The code stays in the record.
            if (campo.Edit->CanFocus())
                campo.Edit->SetFocus();
        }
    };
    v.push_back(instrucao);

    // The CT-e emitter: a carrier that issues freight bills, stored by its entity.
    TDefinicaoPesquisa emitente = PesquisaBase(QStringLiteral("FR27"), QStringLiteral("edtEmitente"), QStringLiteral("edtEmitente"),
                                               QStringLiteral("btnEmitente"), QStringLiteral("Emitente"), QStringLiteral("CODIGO_EMITENTE"),
                                               QStringLiteral("RAZAO_EMITENTE"), 2, 3);
    // The join keeps to carriers, and the flag on the carrier to those that issue freight bills.
    // The exit repeats both conditions, reading the entity table instead of the view.
    emitente.SqlPesquisa = Fixo(QStringLiteral("SELECT E.CODIGO_ENTIDADE Código, E.NOME \"razão social\", E.CPF_CNPJ CNPJ, E.FANTASIA \"nome fantasia\"\n"
                                               "  FROM MIRVO_VEN.V_ENTIDADE E\n"
                                               "  JOIN MIRVO_VEN.TRANSPORTADORA TR ON TR.ID_ENTIDADE = E.ID_ENTIDADE\n"
                                               " WHERE TR.GERAR_CONHECIMENTO_TRANSPORTE = 1\n"
                                               " ORDER BY E.NOME"));
    emitente.SomenteBotaoHabilitado = true;
    emitente.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        TField *codigo = reg->FieldByName(QStringLiteral("CODIGO_EMITENTE"));
        // The emitter is held in the record by EMITENTE_ID_ENTIDADE, with its name beside it. Both
        // are emptied together so that the id cannot outlive the name the user sees.
        auto limpa = [&] {
            TConstrutorAbas::Grava(reg, QStringLiteral("RAZAO_EMITENTE"), QVariant());
            TConstrutorAbas::Grava(reg, QStringLiteral("EMITENTE_ID_ENTIDADE"), QVariant());
        };
        if (codigo->IsNull() || codigo->AsString().trimmed().isEmpty()) {
            limpa();
            return;
        }
        TQuery q;
        q.SetDatabase(sv.Conexao);
        q.SetSQL({QStringLiteral("SELECT E.NOME, E.ID_ENTIDADE\n"
                                 "  FROM MIRVO_VEN.ENTIDADE E\n"
                                 "  JOIN MIRVO_VEN.TRANSPORTADORA TR ON TR.ID_ENTIDADE = E.ID_ENTIDADE\n"
                                 " WHERE TR.GERAR_CONHECIMENTO_TRANSPORTE = 1 AND E.CODIGO_ENTIDADE = :CODIGO")});
        // The code is passed as a number, after the test above has ruled out an empty one. The
        // name and the entity id come from a single row, which avoids matching the name of one
        // entity with the id of another.
        q.ParamByName(QStringLiteral("CODIGO"))->SetAsFloat(codigo->AsFloat());
        q.Open();
        if (q.IsEmpty()) {
            // An unknown emitter is not kept: the stored one would no longer match the edit.
            limpa();
            MessageDlg(QStringLiteral("ATENÇÃO! Emitente não localizado, por favor verifique!"), mtWarning, mbOK);
            if (campo.Edit->CanFocus())
                campo.Edit->SetFocus();
            return;
        }
        // The emitter is stored first and its activity is checked afterwards, so an inactive one
        // is refused with its name still in view. An unknown one has already left the exit, with
        // both columns emptied.
        TConstrutorAbas::Grava(reg, QStringLiteral("RAZAO_EMITENTE"), q.FieldByName(QStringLiteral("NOME"))->Value());
        TConstrutorAbas::Grava(reg, QStringLiteral("EMITENTE_ID_ENTIDADE"), q.FieldByName(QStringLiteral("ID_ENTIDADE"))->Value());
        // Uses the entity id, not the typed code, because activity is a property of the entity. It
        // is the last step, so nothing after it depends on the refusal leaving the function.
        if (sv.EntidadeAtiva(q.FieldByName(QStringLiteral("ID_ENTIDADE"))->AsFloat()) == 0)
            TConstrutorAbas::Recusa(campo, QStringLiteral("Atenção! Esse Emitente (Guia Frete) encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
                                    mtError);
    };
    v.push_back(emitente);
    return v;
}

// The billing page "Frete": freight closing at billing and the ICMS retention on freight.
std::vector<TDefinicaoControle> ControlesFreteFaturamento()
{
    // A page inside the billing tab, although its controls are about freight. It is built after
    // the other freight pages, and its handlers are attached in ConstroiTodas once the controls
    // exist.
    const QString geral = QStringLiteral("Faturamento|Frete|Geral");
    // ModalidadePadrao has no items here: ConstroiTodas fills it from the database by its name, so
    // the two spellings must agree. DBCheckBox37 and chkRetencaoICMSFrete are likewise found by
    // name by the two functions below. FR28 comes right after the rate because both depend on the
    // retention box.
    return {
        TDefinicaoControle{TTipoControle::Lista, geral, QStringLiteral("ModalidadePadrao"), QStringLiteral("FRETE_PADRAO"),
                           QStringLiteral("Modalidade de Frete Padrão"), {}, {}, 1, {}},
        Radio(geral, QStringLiteral("rgAtribuirModFrete"), QStringLiteral("ATRIBUIR_MOD_FRETE"), QStringLiteral("Atribuir Modalidade Frete"),
              {QStringLiteral("Romaneio"), QStringLiteral("Pedido")}, {QStringLiteral("0"), QStringLiteral("1")}, 2),
        Check(geral, QStringLiteral("DBCheckBox37"), QStringLiteral("FECHAMENTO_FRETE_FATURAMENTO"),
              QStringLiteral("Realizar Fechamento de Frete no Faturamento")),
        Check(geral, QStringLiteral("chkRetencaoICMSFrete"), QStringLiteral("RETENCAO_ICMS_FRETE"),
              QStringLiteral("Gerar Retenção ICMS Frete sobre operações Interestaduais")),
        Edit(geral, QStringLiteral("edtAliquotaICMSFrete"), QStringLiteral("RETENCAO_ICMS_FRETE_ALIQUOTA"), QStringLiteral("Aliquota %")),
        Pesq(geral, QStringLiteral("FR28")),
        Check(geral, QStringLiteral("cbImprimeIcmsFreteNota"), QStringLiteral("IMPRIME_ICMS_FRETE_NOTA"),
              QStringLiteral("Imprime ICMS Frete nas Observações da Nota")),
        Check(geral, QStringLiteral("cbCalculaFreteAutomatico"), QStringLiteral("CALCULA_FRETE_AUTOMATICO"),
              QStringLiteral("Calcular valor Frete Automáticamente conforme Tabela de Preço Frete")),
        Check(geral, QStringLiteral("cbUtilizaFretePedido"), QStringLiteral("UTILIZA_FRETE_PEDIDO"),
              QStringLiteral("Informar valor Frete no Pedido (Aplicável somente para Modalidade igual 0 e 3)"),
              QStringLiteral("Neste caso o Frete será destacado na Nota Fiscal e só será solicitado para os casos em que o Frete é cobrado do cliente.")),
        Check(geral, QStringLiteral("cbExibeValorFreteNfe"), QStringLiteral("EXIBE_VALOR_FRETE_NFE"),
              QStringLiteral("Imprimir Valor Frete nas Observações Adicionais da NFe"), QStringLiteral("Imprimir Frete nas Observações Adicionais da NFe")),
        Check(geral, QStringLiteral("cbValidarModalidadeFreteRomaneio"), QStringLiteral("VALIDAR_TIPO_FRETE_ROMANEIO"),
              QStringLiteral("Validar Modalidade Frete ao montar Romaneio")),
        Check(geral, QStringLiteral("cbDesconsideraFreteBaseIpi"), QStringLiteral("DESCONSIDERA_FRETE_BASE_IPI"),
              QStringLiteral("Desconsiderar o Valor do Frete na Base de Cálculo do IPI")),
    };
}

// Brings the rate and the CFOP lookup in line with the retention box. aoMostrar tells a row being
// shown from a click of the user and matters for the starting rate. FechamentoFreteFaturamento
// calls this too, so it must work without a click on its own box.
void RetencaoIcmsFrete(TConstrutorAbas &abas, bool aoMostrar)
{
    TDataSet *reg = abas.Registro();
    // Both the control state and the values are left alone when the row is not being edited, since
    // the branch for a cleared box writes to the record.
    if (!reg || !(reg->State() == dsEdit || reg->State() == dsInsert))
        return;
    // The pointer is used without a test, so the box has to exist: ControlesFreteFaturamento must
    // have been built before this function is called.
    auto *caixa = abas.Controle<TCheckBox>(QStringLiteral("chkRetencaoICMSFrete"));
    const bool ligado = caixa->Checked();
    // The three controls are set through the builder's own rule mechanism, so they look like those
    // under a SomenteLeituraCor rule. It is applied from here instead of from a rule table because
    // the values need the extra handling below.
    abas.Aplica(TTipoRegra::SomenteLeituraCor,
                {QStringLiteral("edtAliquotaICMSFrete"), QStringLiteral("edtCFOPICMSFrete"), QStringLiteral("btnCFOPICMSFrete")}, ligado);
    if (ligado) {
        // Switched on by the user (the box has the focus then): the rate starts at zero; a
        // stored rate stays when a row is loaded or shown.
        if (!aoMostrar && caixa->Focused())
            TConstrutorAbas::Grava(reg, QStringLiteral("RETENCAO_ICMS_FRETE_ALIQUOTA"), 0);
        return;
    }
    // With the box off, the rate, the CFOP and its description are emptied together, so that no
    // retention values remain in a record that says there is none. Emptying is different from the
    // 0 written when the box is switched on.
    for (const char *c : {"RETENCAO_ICMS_FRETE_ALIQUOTA", "RETENCAO_ICMS_FRETE_CFOP", "RETENCAO_ICMS_FRETE_CFOP_DESC"})
        TConstrutorAbas::Grava(reg, QString::fromLatin1(c), QVariant());
}

// Freight closing is the master of two further options. When it is on, they become available and
// nothing is written; when it is off, they are disabled, and after a click on an editable row they
// are also set to zero.
void FechamentoFreteFaturamento(TConstrutorAbas &abas, bool aoMostrar)
{
    const bool ligado = abas.Controle<TCheckBox>(QStringLiteral("DBCheckBox37"))->Checked();
    auto *retencao = abas.Controle<TCheckBox>(QStringLiteral("chkRetencaoICMSFrete"));
    // Enabling is done whatever the state of the record, unlike the writes further down, so the
    // page also looks right for a row that is only being viewed.
    abas.Controle<TControl>(QStringLiteral("cbCalculaFreteAutomatico"))->SetEnabled(ligado);
    retencao->SetEnabled(ligado);
    // Switching the closing on leaves the stored options untouched. The retention fields are not
    // adjusted in this case either; they follow when the retention box itself is clicked.
    if (ligado)
        return;
    TDataSet *reg = abas.Registro();
    // Showing a row only sets the controls: writing zeros over its empty switches would mark an
    // untouched row as changed.
    if (!aoMostrar && reg && (reg->State() == dsEdit || reg->State() == dsInsert)) {
        // The two switches get 0, an explicit no, while the rate and the CFOP get an empty value,
        // as there is nothing for them to say without retention.
        TConstrutorAbas::Grava(reg, QStringLiteral("CALCULA_FRETE_AUTOMATICO"), 0);
        TConstrutorAbas::Grava(reg, QStringLiteral("RETENCAO_ICMS_FRETE"), 0);
        TConstrutorAbas::Grava(reg, QStringLiteral("RETENCAO_ICMS_FRETE_ALIQUOTA"), QVariant());
        TConstrutorAbas::Grava(reg, QStringLiteral("RETENCAO_ICMS_FRETE_CFOP"), QVariant());
    }
    // Runs after the writes above, so that RETENCAO_ICMS_FRETE is already 0 when the retention box
    // is read. It also takes care of the CFOP description, which the lines above leave out.
    // aoMostrar is passed on unchanged.
    RetencaoIcmsFrete(abas, aoMostrar);
}

TDefinicaoPesquisa PesquisaCfopRetencao()
{
    // Defined apart from PesquisasFrete and added by itself in ConstroiTodas. The edit and button
    // names are the ones RetencaoIcmsFrete makes read-only, and the two columns are among those it
    // empties.
    TDefinicaoPesquisa d = PesquisaBase(QStringLiteral("FR28"), QStringLiteral("edtCFOPICMSFrete"), QStringLiteral("edtCFOPICMSFrete"),
                                        QStringLiteral("btnCFOPICMSFrete"), QStringLiteral("CFOP"),
                                        QStringLiteral("RETENCAO_ICMS_FRETE_CFOP"), QStringLiteral("RETENCAO_ICMS_FRETE_CFOP_DESC"), 2, 1);
    d.SqlPesquisa = Fixo(QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO Código, UPPER(NOME) Descrição\n"
                                        "  FROM MIRVO_MAT.NATUREZA_OPERACAO\n"
                                        " WHERE OPERACAO = 'S'\n"
                                        " ORDER BY NOME"));
    // An outgoing nature only.
    d.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        // Writes happen for an editable row only. The list is limited to OPERACAO = 'S' and the
        // search below repeats it, so an incoming nature typed by hand is not accepted.
        if (!(reg->State() == dsEdit || reg->State() == dsInsert))
            return;
        TField *codigo = reg->FieldByName(QStringLiteral("RETENCAO_ICMS_FRETE_CFOP"));
        // An empty CFOP is accepted without a message. The description is not touched by this
        // branch.
        if (codigo->IsNull() || codigo->AsString().trimmed().isEmpty())
            return;
        const QVariant nome = sv.BuscaValorCampo(QStringLiteral("MIRVO_MAT.NATUREZA_OPERACAO"), QStringLiteral("NOME"),
                                                 QStringLiteral("CODIGO_NATUREZA_OPERACAO"), codigo->Value(), QStringLiteral("OPERACAO = 'S'"));
        // Code and description are both emptied, so the refused CFOP does not stay in the record,
        // and then the refusal ends the exit before the description is written.
        if (nome.isNull()) {
            TConstrutorAbas::Grava(reg, QStringLiteral("RETENCAO_ICMS_FRETE_CFOP"), QVariant());
            TConstrutorAbas::Grava(reg, QStringLiteral("RETENCAO_ICMS_FRETE_CFOP_DESC"), QVariant());
            TConstrutorAbas::Recusa(campo, QStringLiteral("Natureza de Operação de Saída informada não foi encontrada!"), mtError);
        }
        // Turned to upper case to agree with the list, whose statement applies UPPER to the name.
        // Picked and typed codes thus end with the same text.
        TConstrutorAbas::Grava(reg, QStringLiteral("RETENCAO_ICMS_FRETE_CFOP_DESC"), nome.toString().toUpper());
    };
    return d;
}

// ---- Faturamento ------------------------------------------------------------------------------------

std::vector<TDefinicaoControle> ControlesFaturamento()
{
    // The observation page is filled at the end of the function although it is named here, because
    // the lists of the other billing pages are inserted in between.
    const QString especie = QStringLiteral("Faturamento|Espécie / Série Notas Fiscais");
    const QString obs = QStringLiteral("Faturamento|Observações Nota");
    std::vector<TDefinicaoControle> v{
        Check(especie, QStringLiteral("cbControlaNumeracaoNota"), QStringLiteral("CONTROLA_NUMERACAO_NOTA"),
              QStringLiteral("Ativa controle de numeração de notas por espécie e série")),
    };
    // The rows give the caption, the part used in control names, and the columns of kind and
    // series. The first row has an empty name part, so its controls are simply edEspecie and
    // edSerie; LigaSeries depends on the latter.
    const struct {
        const char *linha, *nome, *especie, *serie;
    } linhas[] = {
        {"Nota Saída", "", "ESPECIE", "SERIE"},
        {"Nota Entrada / Matéria-Prima", "MateriaPrima", "ESPECIE_MATERIA_PRIMA", "SERIE_MATERIA_PRIMA"},
        {"Devolução  Entrada Suprimentos", "DevolucaoEntrada", "ESPECIE_DEVOLUCAO_ENTRADA", "SERIE_DEVOLUCAO_ENTRADA"},
        {"Devolução Entrada  Matéria-Prima", "DevMateriaPrima", "ESPECIE_DEV_MATERIA_PRIMA", "SERIE_DEV_MATERIA_PRIMA"},
        {"Devolução Saída", "DevolucaoSaida", "ESPECIE_DEVOLUCAO_SAIDA", "SERIE_DEVOLUCAO_SAIDA"},
        {"Nota  Serviço", "Nfse", "ESPECIE_NFSE", "SERIE_NFSE"},
        {"NF-e Entrada Produtor Rural", "EntProdutorRural", "ESPECIE_NFE_ENT_PRODUTOR_RURAL", "SERIE_NFE_ENT_PRODUTOR_RURAL"},
        {"NF-e Saída Produtor Rural", "SaiProdutorRural", "ESPECIE_NFE_SAI_PRODUTOR_RURAL", "SERIE_NFE_SAI_PRODUTOR_RURAL"},
    };
    // Each row yields two edits. "MateriaPrima" gives edEspecieMateriaPrima and
    // edSerieMateriaPrima, captioned with the row's text plus " - Espécie" and " - Série". The
    // caption is read as UTF-8 for its accents.
    for (const auto &l : linhas) {
        const QString linha = QString::fromUtf8(l.linha);
        v.push_back(Edit(especie, QStringLiteral("edEspecie") + QString::fromLatin1(l.nome), QString::fromLatin1(l.especie), linha + QStringLiteral(" - Espécie")));
        v.push_back(Edit(especie, QStringLiteral("edSerie") + QString::fromLatin1(l.nome), QString::fromLatin1(l.serie), linha + QStringLiteral(" - Série")));
    }
    // The controls of the other billing pages come from functions of their own and are joined in
    // here, so that one Constroi call builds the whole tab. Their lookups have to be added before
    // that call, as ConstroiTodas does.
    for (const TDefinicaoControle &c : ControlesFaturamentoPaginas())
        v.push_back(c);
    for (const TDefinicaoControle &c : ControlesNotaFiscal())
        v.push_back(c);
    v.push_back(Edit(obs, QStringLiteral("edObservacaoNotaPauta"), QStringLiteral("OBSERVACAO_NOTA_PAUTA"), QStringLiteral("Observação para Notas na Pauta")));
    v.push_back(TDefinicaoControle{TTipoControle::Memo, obs, QStringLiteral("mmObservacaoCorpoNota"), QStringLiteral("OBSERVACAO_CORPO_NOTA"), QStringLiteral("Observação Corpo Nota"), {}, {}, 1, {}});
    v.push_back(Edit(obs, QStringLiteral("edObservacaoLocalEntrega"), QStringLiteral("OBSERVACAO_LOCAL_ENTREGA"), QStringLiteral("Observação Local de Entrega")));
    return v;
}

void LigaSeries(TConstrutorAbas &abas)
{
    // Wires the series edits named here so that leaving one of them makes sure the outgoing note
    // has a series. A name with no control behind it is skipped.
    for (const char *nome : {"edSerie", "edSerieMateriaPrima", "edSerieDevolucaoEntrada", "edSerieDevolucaoSaida", "edSerieNfse"}) {
        auto *e = abas.Controle<TWinControl>(QString::fromLatin1(nome));
        if (!e)
            continue;
        // Assigns the event outright, so a handler set earlier on the same edit would be replaced.
        // The reference to abas requires the builder to outlive the edits.
        e->OnExit = [&abas](TObject *) {
            // Looks at edSerie whichever of the edits was left, since the default concerns the
            // series of the outgoing note alone. Leaving edSerieNfse with edSerie blank therefore
            // writes "-" into SERIE; the other series columns receive no default.
            auto *saida = abas.Controle<TCustomEdit>(QStringLiteral("edSerie"));
            TDataSet *reg = abas.Registro();
            if (saida && reg && reg->Active() && saida->Text().trimmed().isEmpty())
                TConstrutorAbas::Grava(reg, QStringLiteral("SERIE"), QStringLiteral("-"));
        };
    }
}

std::vector<TDefinicaoControle> ControlesAnaliseCredito()
{
    // The two lists are shared by both manual unblocking options and run in parallel: "Não
    // Aprovar" is stored as "0", "Somente Vistar" as "1" and "Necessita Aprovação" as "2". A new
    // level has to be added to both lists at the same place.
    const QStringList aprovacao{QStringLiteral("Não Aprovar"), QStringLiteral("Somente Vistar"), QStringLiteral("Necessita Aprovação")};
    const QStringList codigos{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    // rgAlcadaAprovarAvFinanceira stores "1" for its first button and "0" for its second, the
    // reverse of the counting in codigos. The order of the titles must therefore not be taken as
    // the order of the codes.
    return {
        Check(kCredAnalise, QStringLiteral("cbAtivarControleAnaliseCredito"), QStringLiteral("ATIVAR_CONTROLE_ANALI_CREDITO"),
              QStringLiteral("Ativar Controle de Análise de Crédito")),
        Radio(kCredAnalise, QStringLiteral("rgAlcadaAprovarAvFinanceira"), QStringLiteral("ALCADA_APROVAR_AVFINANCEIRA"), QStringLiteral("Alçadas para Aprovação"),
              {QStringLiteral("Utiliza"), QStringLiteral("Não Utiliza")}, {QStringLiteral("1"), QStringLiteral("0")}, 2),
        Radio(kCredAnalise, QStringLiteral("rgAprovarDesbloqInadimplente"), QStringLiteral("APROVAR_DESBLOQ_INADIMPLENTE"),
              QStringLiteral("Desbloqueio Manual Inadimplentes"), aprovacao, codigos, 3),
        Radio(kCredAnalise, QStringLiteral("rgAprovarDesbloqueioInativos"), QStringLiteral("APROVAR_DESBLOQUEIO_INATIVOS"),
              QStringLiteral("Desbloqueio Manual Inativos"), aprovacao, codigos, 3),
    };
}

// Names the columns that exist for display, starting with those of the pre-registration page.
// Besides descriptions it holds typed codes whose lasting reference is another column:
// CODIGO_SETOR beside ID_SETOR_INDUSTRIA, CONTA_BANCARIA beside CONTA_COMPENSACAO_DEV,
// NUMERO_TABELA beside TABELA_PRECO_ESTOQUE. Execution times and job dates shown as text belong
// here too. A lookup added above with a new description column needs its entry in this list.
QStringList ColunasDescricao()
{
    return ColunasDescricaoPreCadastro() + QStringList{QStringLiteral("RAZAO_SOCIAL_TRANSPORTADORA"), QStringLiteral("DESCRICAO_ALMOXARIFADO"),
            QStringLiteral("NUMERO_TABELA"), QStringLiteral("DESC_TABELA_PRECO"),
            QStringLiteral("DESC_CATEGORIA_TRANSF"), QStringLiteral("DESCRICAO_CATEGORIA_ENTRADA"),
            QStringLiteral("DESC_TRANSPORTADORA_TRANSF"), QStringLiteral("DESC_ESPECIE_COBRANCA_PADRAO"),
            QStringLiteral("DESCRICAO_INDICE_TAXA_CUSTO"), QStringLiteral("NOME_API_INTEGRACAO_SMS"),
            QStringLiteral("NOME_AUTO_TEXTO_SMS"), QStringLiteral("NOME_API_INTEGRACAO_LINK_CURTO"),
            QStringLiteral("NOME_AUTO_TEXTO_EMAIL_CAMPANHA"), QStringLiteral("DESC_AUTO_TEXTO_LIB_PRECO"),
            QStringLiteral("DESCRICAO_BAIXA_DEVOLUCAO"), QStringLiteral("DESC_CANC_COBRANCA_TITULO"),
            QStringLiteral("DESC_OCORRENCIA_CANCELAMENTO"), QStringLiteral("CODIGO_ESPECIE_CREDITO"),
            QStringLiteral("DESC_ESPECIE_CANCEL"), QStringLiteral("CONTA_BANCARIA"),
            QStringLiteral("DESCRICAO_CONTA"), QStringLiteral("DESCRICAO_RECEBER"), QStringLiteral("DESCRICAO_PAGAR"),
            QStringLiteral("DESCRICAO_LAYOUT_TST_RECEPCAO"), QStringLiteral("DESCRICAO_LAYOUT_TND_RECEPCAO"),
            QStringLiteral("DESC_LAYOUT_ETQ_LOTE_RECEP"), QStringLiteral("DESCRICAO_ALMOX_DEFAULT"),
            QStringLiteral("NOME_ALMOXARIFADO_DEVOLUCAO"), QStringLiteral("CODIGO_SETOR"), QStringLiteral("DESCRICAO_SETOR"),
            QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"), QStringLiteral("DESCRICAO_MOTIVO"),
            QStringLiteral("CODIGO_DESPESA_PEDAGIO"), QStringLiteral("DESCRICAO_DESPESA_PEDAGIO"),
            QStringLiteral("DSC_API_CARGA_TRAFEGUS"), QStringLiteral("DSC_API_CARGA_PATHFIND"), QStringLiteral("DSC_API_RAVEX"),
            QStringLiteral("DESC_AUTO_TEXTO_SAFE_TRACE"), QStringLiteral("DESC_INTEGRACAO_API_MULTI_CTE"),
            QStringLiteral("DESCR_CATEGORIA_CTE"), QStringLiteral("DESCR_CATEGORIA_CTE_COMPL"),
            QStringLiteral("DESCR_CONTA_CONTABIL_MC"), QStringLiteral("DESCR_OBJETO_CUSTO_MC"),
            QStringLiteral("DESC_HR_EXECUCAO_CANCEL_PED"), QStringLiteral("DESC_HR_EXECUCAO_PONTUALIDADE"),
            QStringLiteral("DESC_HR_EXECUCAO_INADIMPLE"), QStringLiteral("DESC_HR_EXECUCAO_INATIVIDADE"),
            QStringLiteral("DESC_HR_EXECUCAO_MEC"), QStringLiteral("DESC_HORA_NOTIF_LEMBRETE_TIT"),
            QStringLiteral("DESCRICAO_TERMO_COMPROMISSO"), QStringLiteral("DESCRICAO_ESPECIE_MEIA_NOTA"),
            QStringLiteral("DESC_BAIXA_CANCELAMENTO_NOTA"), QStringLiteral("DESC_INSTRUCAO_CANCELAMENTO"),
            QStringLiteral("DESC_MOV_CANCELAMENTO_ESTORNO"), QStringLiteral("CODIGO_DESTINO"), QStringLiteral("DESC_DESTINO_RECEP"),
            QStringLiteral("DESC_AUTO_TXT_EXPED_FAT_EMAIL"), QStringLiteral("NOME_ALMOXARIFADO_ESTOQUE_NOTA"),
            QStringLiteral("DESCRICAO_TIPO_MOV_IMPORTACAO"),
            QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"),
            QStringLiteral("DESC_ULTIMA_EXEC_INADIMPLE"), QStringLiteral("DESC_PROXIMA_EXEC_INADIMPLE"),
            QStringLiteral("DESC_ULTIMA_EXEC_INATIVIDADE"), QStringLiteral("DESC_PROXIMA_EXEC_INATIVIDADE"),
            QStringLiteral("DESC_ULTIMA_EXEC_PONTUALIDADE"), QStringLiteral("DESC_PROXIMA_EXEC_PONTUALIDADE"),
            QStringLiteral("DESC_ULTIMA_EXEC_MAC"), QStringLiteral("DESC_PROXIMA_EXEC_MAC"),
            QStringLiteral("DESC_ULTIMA_EXEC_MEC"), QStringLiteral("DESC_PROXIMA_EXEC_MEC"),
            QStringLiteral("CODIGO_SITUACAO"), QStringLiteral("CODIGO_SITUACAO_INATIVO"),
            QStringLiteral("CODIGO_SITUACAO_DESBLOQUEIO"), QStringLiteral("COD_SIT_CLI_PRECAD"),
            QStringLiteral("DESCRICAO_SITUACAO"), QStringLiteral("DESCRICAO_SITUACAO_INATIVO"),
            QStringLiteral("DESCRICAO_SITUACAO_DESBLOQUEIO"), QStringLiteral("DESC_SIT_CLI_PRECAD"),
            QStringLiteral("DESC_AUTO_TEXTO_TITULO"), QStringLiteral("RAZAO_SOCIAL_FORNECEDOR_ICMS"),
            QStringLiteral("DESCRICAO_EMPENHO_ICMS"), QStringLiteral("DESCRICAO_OBJETO_ICMS"),
            QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("DESCRICAO_ESPECIE_ICMS"), QStringLiteral("EMPRESA_ICMS_ANT"),
            QStringLiteral("CONTA"), QStringLiteral("NOME_CONTA_ICMS_ANT"), QStringLiteral("NOME_OBJETO_CST_ANT"),
            QStringLiteral("CODIGO_ESPECIE_ANT"), QStringLiteral("DESCRICAO_ESPECIE_ANT"), QStringLiteral("DESC_HR_EXECUCAO_MAC"),
            QStringLiteral("DESC_EMPENHO_FRETE"), QStringLiteral("EMPRESA_LOCAL"), QStringLiteral("DESC_CATEGORIA_FRETE_VENDA"),
            QStringLiteral("DESC_CATEGORIA_FRETE_TRANSF"), QStringLiteral("DESC_FORNECEDOR_FRETE"),
            QStringLiteral("DESC_FORNECEDOR_TITULO_FRETE"), QStringLiteral("DESC_FORNECEDOR_IMPORT_FRETE"),
            QStringLiteral("EMPRESA_LOCAL_RECEBER"), QStringLiteral("DESC_INDICE_TITULO_FRETE"),
            QStringLiteral("DESC_EMPENHO_REC_DE_FRETE"), QStringLiteral("DESC_EMPENHO_REC_FE_FRETE"),
            QStringLiteral("DESC_OBJETO_CUSTO_REC_FRETE"), QStringLiteral("DESC_ESPECIE_COBRANCA_FRETE"),
            QStringLiteral("DESC_ESPECIE_COB_TIT_FRETE"), QStringLiteral("NOME_AGENTE_RECEBER_FRETE"),
            QStringLiteral("DESC_CATEGORIA_FRETE_SAIDA"), QStringLiteral("DESC_NATUREZA_DE"), QStringLiteral("DESC_NATUREZA_FE"),
            QStringLiteral("DESC_NATUREZA_DE_N"), QStringLiteral("DESC_NATUREZA_FE_N"), QStringLiteral("CODIGO_CATEGORIA_VIAGEM"),
            QStringLiteral("DESC_CATEGORIA_VIAGEM"), QStringLiteral("CODIGO_DESPESA"), QStringLiteral("DESCRICAO_DESPESA"),
            QStringLiteral("CODIGO_DESPESA_DESCARGA"), QStringLiteral("DESCRICAO_DESPESA_DESCARGA"),
            QStringLiteral("CODIGO_DESPESA_TAXA_ENTREGA"), QStringLiteral("DESCRICAO_DESPESA_TAXA_ENTREGA"),
            QStringLiteral("DESC_AUTO_TEXTO_EMAIL"), QStringLiteral("DESC_INSTRUCAO_COBRANCA"), QStringLiteral("CODIGO_EMITENTE"),
            QStringLiteral("RAZAO_EMITENTE"), QStringLiteral("RETENCAO_ICMS_FRETE_CFOP_DESC")};
}

}  // namespace abas
