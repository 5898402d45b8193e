/*
 * Shows and edits the price releases of one client, representative, price table and condition over
 * a period, one row per product. Leaving a header edit turns the typed code into an internal key
 * and moves on to the next one (client, representative, table, condition), and a condition that is
 * accepted loads the sheet. The load binds those keys to one union query, so default products
 * appear even when they have no release yet. Rows are edited in the dataset's cache, while posting
 * a row writes and commits its release directly. A second form keeps the list of default products,
 * and the sheet is loaded again when it closes.
 */
#include "U_LiberacaoPrecoProduto.h"
#include <C_CriaComponente.h>
#include "FaixaLiberacaoPreco.h"

#include <RotinasBanco.h>
#include <U_PesquisaGlobal5.h>
#include <core/exceptions.h>
#include <core/formatting.h>
#include <db/database.h>
#include <db/transaction.h>
#include <ui/dialogs.h>

using liberacao::Numero;

// Help text for the column of the same title. AtualizaPanel1 shows it in the bottom panel only
// while that column has the focus.
const QString TextoForcarVendaLiberada = QStringLiteral(
    "* Forçar Venda Liberada: A Venda para o produto ficará liberada independentemente de estar bloqueada na "
    "tabela de preço");

namespace {

// The releases a sheet row stands for (the company, keys and the sheet's two days).
const QString CondicaoLiberacoes = QStringLiteral(
    "lp.codigo_empresa = CAST(:empresa AS numeric)\n"
    "   AND CAST(:data_vencimento AS timestamp) BETWEEN lp.data_vencimento AND NVL(lp.data_vencimento_final, lp.data_vencimento)\n"
    "   AND CAST(:data_vencimento_final AS timestamp) BETWEEN lp.data_vencimento AND NVL(lp.data_vencimento_final, lp.data_vencimento)\n"
    "   AND lp.codigo_representante = CAST(:representante AS numeric)\n"
    "   AND lp.codigo_cliente = CAST(:cliente AS numeric)\n"
    "   AND lp.sequencial_tabela_preco = CAST(:tabela_preco AS numeric)\n"
    "   AND nvl(lp.sequencial_condicao_pagamento, 0) = CAST(:condicao_pagamento AS numeric)");

// Sort key that orders product codes as numbers, so 9 comes before 10. An empty result from
// so_numero becomes NULL and then '0', because casting an empty string to numeric would fail the
// whole query. The text carries the alias "pr", so a statement that uses it must name the product
// table that way or replace the alias.
const QString Ordem = QStringLiteral("NVL(NULLIF(mirvo.so_numero(substr(pr.codigo_produto::text, 1, 50)), ''), '0')::numeric");

// Builds the union branch for products that have matching releases. Each MIN and MAX is taken
// separately over the group: two releases at 10.00 and 9.50 with equal condition and sale flag
// give one row showing 9.50. If only their sale flags differ, the product gets two rows. The first
// argument is the literal written as PADRAO, the second keeps products inside or outside the
// default list.
QString ComLiberacao(const char *padrao, bool naLista)
{
    // The four texts are put in by one arg call, which fills the places in a single pass and does
    // not search the inserted SQL for further place marks.
    return QStringLiteral(
               "SELECT pr.sequencial_produto, pr.codigo_produto, pr.descricao, %1 ordem,\n"
               "       MIN(lp.preco_anterior) preco_anterior, MIN(lp.preco_liberado) preco_liberado,\n"
               "       MAX(lp.altera_comissao) altera_comissao, MAX(lp.comissao) comissao,\n"
               "       MAX(lp.peso_minimo_liberacao) peso_minimo_liberacao, lp.sequencial_condicao_pagamento,\n"
               "       nvl(lp.venda_liberada, 0) venda_liberada, %2 padrao\n"
               "  FROM mirvo_ven.produto pr JOIN mirvo_ven.liberacao_preco lp ON lp.sequencial_produto = pr.sequencial_produto\n"
               " WHERE %3\n"
               "   AND %4 EXISTS (SELECT 1 FROM mirvo_ven.liberacao_preco_produto lpp WHERE lpp.sequencial_produto = pr.sequencial_produto)\n"
               " GROUP BY pr.sequencial_produto, pr.codigo_produto, pr.descricao, lp.sequencial_condicao_pagamento,\n"
               "          nvl(lp.venda_liberada, 0)\n")
        .arg(Ordem, QString::fromLatin1(padrao), CondicaoLiberacoes, naLista ? QString() : QStringLiteral("NOT"));
}

}   // namespace

namespace liberacao {

// Two users saving the same sheet row take turns, so the second one's update finds the release
// the first one inserted. A unique key cannot do this: the update legitimately gives every
// release whose validity holds the sheet's days the same period.
const QString SqlTravaLiberacaoPlanilha = QStringLiteral(
    "SELECT pg_advisory_xact_lock(hashtext('mirvo_ven.liberacao_preco'),\n"
    "         hashtext(concat_ws('|', CAST(:codigo_empresa AS numeric)::bigint, CAST(:codigo_cliente AS numeric)::bigint,\n"
    "                            CAST(:codigo_representante AS numeric)::bigint,\n"
    "                            CAST(:sequencial_tabela_preco AS numeric)::bigint,\n"
    "                            CAST(:sequencial_condicao_pagamento AS numeric)::bigint,\n"
    "                            CAST(:sequencial_produto AS numeric)::bigint)))");

// Changes the releases whose validity contains both days of the sheet, and gives them exactly
// those days. A release valid from 1 to 31 March edited with a sheet of 10 to 15 March becomes one
// of 10 to 15 March. With a sheet of 25 March to 5 April the last day falls outside, no row
// matches, and the caller inserts instead. A release without a final date counts as valid on its
// first day only.
const QString SqlAlteraLiberacaoPlanilha = QStringLiteral(
        "UPDATE /*PRG #6575*/ mirvo_ven.liberacao_preco lp\n"
        "   SET preco_anterior = CAST(:preco_anterior AS numeric), preco_liberado = CAST(:preco_liberado AS numeric),\n"
        "       peso_minimo_liberacao = CAST(:peso_minimo_liberacao AS numeric),\n"
        "       data_vencimento = CAST(:data_vencimento AS timestamp), data_vencimento_final = CAST(:data_vencimento_final AS timestamp),\n"
        "       comissao = CAST(:comissao AS numeric), altera_comissao = CAST(:altera_comissao AS numeric),\n"
        "       rede = CAST(:rede AS numeric), venda_liberada = CAST(:venda_liberada AS numeric),\n"
        "       liberado_preco_fora_alcada = CAST(:liberado_preco_fora_alcada AS numeric)\n"
        " WHERE lp.sequencial_produto = CAST(:sequencial_produto AS numeric)\n"
        "   AND lp.codigo_empresa = CAST(:codigo_empresa AS numeric)\n"
        "   AND lp.codigo_representante = CAST(:codigo_representante AS numeric)\n"
        "   AND lp.codigo_cliente = CAST(:codigo_cliente AS numeric)\n"
        "   AND lp.sequencial_tabela_preco = CAST(:sequencial_tabela_preco AS numeric)\n"
        "   AND nvl(lp.sequencial_condicao_pagamento, 0) = CAST(:sequencial_condicao_pagamento AS numeric)\n"
        "   AND CAST(:data_vencimento AS timestamp) BETWEEN lp.data_vencimento AND NVL(lp.data_vencimento_final, lp.data_vencimento)\n"
        "   AND CAST(:data_vencimento_final AS timestamp) BETWEEN lp.data_vencimento AND NVL(lp.data_vencimento_final, lp.data_vencimento)");

// Runs only when the update above touched no row. A condition of 0, which the sheet uses for "no
// condition", is stored as NULL; the reads turn it back with nvl(..., 0), so both sides must keep
// this pairing or the saved release would not be found again.
const QString SqlInsereLiberacaoPlanilha = QStringLiteral(
        "INSERT /*PRG #6575*/ INTO mirvo_ven.liberacao_preco (id_liberacao_preco, codigo_cliente, codigo_empresa,\n"
        "    codigo_representante, sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_produto, preco_anterior,\n"
        "    preco_liberado, peso_minimo_liberacao, data_vencimento, data_vencimento_final, comissao, altera_comissao, rede,\n"
        "    venda_liberada, liberado_preco_fora_alcada)\n"
        "VALUES (CAST(:id_liberacao_preco AS numeric), CAST(:codigo_cliente AS numeric), CAST(:codigo_empresa AS numeric),\n"
        "    CAST(:codigo_representante AS numeric), CAST(:sequencial_tabela_preco AS numeric),\n"
        "    NULLIF(CAST(:sequencial_condicao_pagamento AS numeric), 0), CAST(:sequencial_produto AS numeric),\n"
        "    CAST(:preco_anterior AS numeric), CAST(:preco_liberado AS numeric), CAST(:peso_minimo_liberacao AS numeric),\n"
        "    CAST(:data_vencimento AS timestamp), CAST(:data_vencimento_final AS timestamp), CAST(:comissao AS numeric),\n"
        "    CAST(:altera_comissao AS numeric), CAST(:rede AS numeric), CAST(:venda_liberada AS numeric),\n"
        "    CAST(:liberado_preco_fora_alcada AS numeric))");

}   // namespace liberacao

// The three branches exclude each other, so UNION ALL yields no product twice across them: default
// products with a matching release, default products without one (priced by the minimum price
// function, released price 0), and released products outside the list, marked PADRAO 0. Columns
// are matched by position, so a new one must go into each branch at the same place. The arg call
// applies to the middle text alone. This constant must stay below Ordem and CondicaoLiberacoes,
// since its initialisation reads both.
const QString SqlProdutosLiberacao = QStringLiteral("SELECT /*PRG #6575*/ * FROM (\n") + ComLiberacao("1", true)
    + QStringLiteral(
          "UNION ALL\n"
          "SELECT pr.sequencial_produto, pr.codigo_produto, pr.descricao, %1 ordem,\n"
          "       MIRVO_VEN.PKG_TABELA_PRECO__PRECO_MINIMO(CAST(:tabela_preco AS numeric), pr.sequencial_produto,\n"
          "           CAST(:empresa AS numeric), CAST(:cliente AS numeric), CAST(:condicao_pagamento AS numeric),\n"
          "           CAST(:data_vencimento AS timestamp), pr.sequencial_linha,\n"
          "           (SELECT c.sequencial_regiao_venda FROM mirvo_fin.cliente c WHERE c.codigo_cliente = CAST(:cliente AS numeric)),\n"
          "           CAST(:representante AS numeric)) preco_anterior,\n"
          "       0 preco_liberado, 0 altera_comissao, 0 comissao, 0::numeric peso_minimo_liberacao,\n"
          "       0::numeric sequencial_condicao_pagamento, 0 venda_liberada, 1 padrao\n"
          "  FROM mirvo_ven.produto pr\n"
          " WHERE EXISTS (SELECT 1 FROM mirvo_ven.liberacao_preco_produto lpp WHERE lpp.sequencial_produto = pr.sequencial_produto)\n"
          "   AND NOT EXISTS (SELECT 1 FROM mirvo_ven.liberacao_preco lp WHERE lp.sequencial_produto = pr.sequencial_produto\n"
          "                      AND %2)\n"
          "UNION ALL\n").arg(Ordem, CondicaoLiberacoes)
    + ComLiberacao("0", false) + QStringLiteral(") x ORDER BY ordem");

// Creates the queries, the controls and the menus, then connects the handlers. The two data
// queries get their parameters and are opened later by Carrega, so nothing here may read a field
// of Q_Produtos or Q_Parametros.
TF_LiberacaoPrecoProduto::TF_LiberacaoPrecoProduto(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_LiberacaoPrecoProduto"));
    SetCaption(QStringLiteral("Planilha de Liberação"));
    SetBounds(0, 0, 1040, 600);
    // The extra row with code 0 lets the list show "<Todas>". ChavesCompletas treats that 0 as a
    // missing company, so the sheet can be looked at with it but not edited. The other rows are
    // limited to the companies the user has permission for.
    QEmpresa = ConsultaDaTela(this, QStringLiteral("QEmpresa"), QStringLiteral(
        "SELECT * FROM (SELECT 0 codigo_empresa, '<Todas>' razao_social\n"
        " UNION ALL SELECT E.CODIGO_EMPRESA, ") + SqlEmpresaEntreParenteses(QStringLiteral("E")) + QStringLiteral("\n"
        "   FROM MIRVO_FIS.EMPRESA E WHERE MIRVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1) x ORDER BY 2"));
    DS_Empresa = new TDataSource(this);
    DS_Empresa->SetDataSet(QEmpresa);
    Q_Parametros = ConsultaDaTela(this, QStringLiteral("Q_Parametros"), QStringLiteral(
        "SELECT /*PRG #6575*/ LIBERAR_PRECO_ACORDO_QTDE_NEG FROM MIRVO_VEN.PARAMETROS\n"
        " WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)"));
    Q_PermissaoUsuario = ConsultaDaTela(this, QStringLiteral("Q_PermissaoUsuario"), SqlPermissaoUsuario);
    Q_Produtos = ConsultaDaTela(this, QStringLiteral("Q_Produtos"), SqlProdutosLiberacao);
    // The result of a union belongs to no single table, so edited rows are kept in the cache of
    // the dataset. The update object receives no statements here because Q_ProdutosBeforePost does
    // the writing itself.
    UpdQ_Produtos = new TUpdateSQL(this);
    Q_Produtos->SetCachedUpdates(true);
    Q_Produtos->SetUpdateObject(UpdQ_Produtos);
    DS_Produtos = new TDataSource(this);
    DS_Produtos->SetDataSet(Q_Produtos);

    auto *topo = Cria<TPanel>(this, this, "PanelCabecalho");
    topo->SetAlign(alTop);
    topo->SetHeight(200);
    Rotulo(this, topo, "LabelEmpresa", QStringLiteral("Empresa"), 8, 10, 110);
    dblEmpresa = Cria<TDBLookupComboBox>(this, topo, "dblEmpresa");
    dblEmpresa->SetListSource(DS_Empresa);
    dblEmpresa->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    dblEmpresa->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    dblEmpresa->SetBounds(120, 8, 360, 22);
    // Lays out one header row: caption, edit, lookup button and a label for the name found. The
    // caller creates the edit, since two rows take numbers and two take text. The label comes back
    // through the reference and the button as the result.
    auto linha = [&](const char *rot, const char *nomeRot, int y, TCustomEdit *edit, TLabel *&nome, const char *nomeLabel,
                     const char *botao, const char *dica) {
        Rotulo(this, topo, nomeRot, QString::fromUtf8(rot), 8, y + 2, 110);
        edit->SetBounds(120, y, 90, 22);
        auto *b = Cria<TSpeedButton>(this, topo, botao);
        b->SetCaption(QStringLiteral("..."));
        b->SetHint(QString::fromUtf8(dica));
        b->SetBounds(212, y, 24, 22);
        nome = Rotulo(this, topo, nomeLabel, QString(), 242, y + 2, 400);
        return b;
    };
    // Client and representative are typed as whole entity codes, not as the internal client and
    // representative codes; the exit handlers translate them.
    NumEdit2 = Cria<TNumEdit>(this, topo, "NumEdit2");
    NumEdit2->SetDecimals(0);
    SpeedButton8 = linha("Cliente", "LabelCliente", 38, NumEdit2, Label5, "Label5", "SpeedButton8", "Pesquisa Clientes");
    NumEdit1 = Cria<TNumEdit>(this, topo, "NumEdit1");
    NumEdit1->SetDecimals(0);
    SpeedButton2 = linha("Representante", "LabelRepresentante", 66, NumEdit1, Label2, "Label2", "SpeedButton2",
                         "Pesquisa Representantes");
    NumEdit3 = Cria<TEdit>(this, topo, "NumEdit3");
    SpeedButton3 = linha("Tabela de Preço", "LabelTabela", 94, NumEdit3, Label6, "Label6", "SpeedButton3",
                         "Pesquisa Tabela de Preços");
    NumEdit4 = Cria<TEdit>(this, topo, "NumEdit4");
    SpeedButton4 = linha("Condição", "LabelCondicao", 122, NumEdit4, Label9, "Label9", "SpeedButton4",
                         "Pesquisa Condições de Pagamento");
    CheckBox1 = Cria<TCheckBox>(this, topo, "CheckBox1");
    CheckBox1->SetCaption(QStringLiteral("Rede"));
    CheckBox1->SetBounds(120, 150, 80, 20);
    Rotulo(this, topo, "LabelData", QStringLiteral("Data"), 8, 176, 110);
    AdrockDateTimeEdit1 = Cria<TDateEdit>(this, topo, "AdrockDateTimeEdit1");
    AdrockDateTimeEdit1->SetBounds(120, 174, 100, 22);
    AdrockDateTimeEdit2 = Cria<TDateEdit>(this, topo, "AdrockDateTimeEdit2");
    AdrockDateTimeEdit2->SetBounds(230, 174, 100, 22);
    b_execute = Cria<TSpeedButton>(this, topo, "b_execute");
    b_execute->SetCaption(QStringLiteral("Executa"));
    b_execute->SetBounds(340, 174, 90, 22);

    Panel1 = Cria<TPanel>(this, this, "Panel1");
    Panel1->SetAlign(alBottom);
    Panel1->SetHeight(24);
    auto *direita = Cria<TPanel>(this, this, "PanelBotoes");
    direita->SetAlign(alRight);
    direita->SetWidth(130);
    auto botao = [&](const char *nome, const char *titulo, int y) {
        auto *b = Cria<TSpeedButton>(this, direita, nome);
        b->SetCaption(QString::fromUtf8(titulo));
        b->SetBounds(6, y, 118, 26);
        return b;
    };
    B_Adiciona = botao("B_Adiciona", "&Incluir", 8);
    B_Exclui = botao("B_Exclui", "&Excluir", 40);
    b_produtos = botao("b_produtos", "Produtos Padrão", 72);
    GroupBoxProdutos = Cria<TGroupBox>(this, this, "GroupBoxProdutos");
    GroupBoxProdutos->SetCaption(QStringLiteral(" Produtos "));
    GroupBoxProdutos->SetAlign(alClient);
    cxGrid3 = Cria<TcxGrid>(this, GroupBoxProdutos, "cxGrid3");
    cxGrid3->SetAlign(alClient);
    DTVProduto = new TcxGridDBTableView(this, cxGrid3);
    DTVProduto->SetName(QStringLiteral("DTVProduto"));
    DTVProduto->SetDataSource(DS_Produtos);
    DTVProduto->SetEditing(true);
    DTVProduto->SetGoToNextCellOnEnter(true);
    // The grid also accepts new products through its own entry row, so values for a fresh record
    // belong in Q_ProdutosAfterInsert and not in the button that adds one.
    cxGrid3->SetNewItemRow(true);
    cxGrid3->SetAllowInsert(true);
    struct Col { const char *nome, *campo, *titulo; int largura; bool leitura; };
    // Description and table price are read-only because they follow from the product code, filled
    // in by CarregaProdutosLiberacao. The minimum weight starts editable here, but each load and
    // the "Rede" box decide it again.
    for (const Col &c : {Col{"DTVProdutoCODIGO_PRODUTO", "CODIGO_PRODUTO", "Código", 80, false},
                         Col{"DTVProdutoDESCRICAO", "DESCRICAO", "Descrição", 230, true},
                         Col{"DTVProdutoPESO_MINIMO", "PESO_MINIMO_LIBERACAO", "Peso Mínimo", 90, false},
                         Col{"DTVProdutoPRECO_ANTERIOR", "PRECO_ANTERIOR", "Preço Tabela", 90, true},
                         Col{"DTVProdutoPRECO_LIBERADO", "PRECO_LIBERADO", "Preço Liberado", 100, false},
                         Col{"DTVProdutoVENDA_LIBERADA", "VENDA_LIBERADA", "Forçar Venda Liberada", 150, false},
                         Col{"DTVProdutoALTERA_COMISSAO", "ALTERA_COMISSAO", " ", 30, false},
                         Col{"DTVProdutoCOMISSAO", "COMISSAO", "Comissão", 80, false}}) {
        TcxGridDBColumn *col = DTVProduto->CreateColumn(QString::fromLatin1(c.nome), QString::fromLatin1(c.campo),
                                                        QString::fromUtf8(c.titulo), c.largura);
        col->Column()->SetReadOnly(c.leitura);
    }
    DTVProduto->ColumnByFieldName(QStringLiteral("CODIGO_PRODUTO"))->Column()->SetEditorKind(ekButton);
    for (const char *c : {"VENDA_LIBERADA", "ALTERA_COMISSAO"})
        DTVProduto->ColumnByFieldName(QString::fromLatin1(c))->Column()->SetCheckBox(true);
    for (const char *c : {"PESO_MINIMO_LIBERACAO", "PRECO_LIBERADO", "VENDA_LIBERADA"})
        DTVProduto->ColumnByFieldName(QString::fromLatin1(c))->Column()->SetColor(TColor(0x808000));
    for (const char *c : {"ALTERA_COMISSAO", "COMISSAO"})
        DTVProduto->ColumnByFieldName(QString::fromLatin1(c))->Column()->SetColor(TColor(0x80FFFF));
    // Receives each typed cell before the grid stores it. Only the product code and the minimum
    // weight have work to do here; other columns pass through unchanged.
    cxGrid3->OnValidateCell = [this](TColumn *col, int, QString &texto, bool &, QString &) {
        // A cell typed into puts its row in edit before it is validated (the grid would do it
        // only after), so the handlers below see the row being edited.
        if (Q_Produtos->Active() && Q_Produtos->State() == dsBrowse && !Q_Produtos->IsEmpty())
            Q_Produtos->Edit();
        if (col->FieldName() == QLatin1String("PESO_MINIMO_LIBERACAO")) {
            DTVProdutoPESO_MINIMOPropertiesValidate(texto);
            return;
        }
        if (col->FieldName() != QLatin1String("CODIGO_PRODUTO"))
            return;
        // With the dataset closed or empty the step above starts no edit, and a field may be
        // written only while the row is being inserted or edited.
        if (Q_Produtos->State() != dsInsert && Q_Produtos->State() != dsEdit)
            return;
        // The code has to be in the field before the call, because CarregaProdutosLiberacao reads
        // it from the dataset and not from the typed text.
        Q_Produtos->FieldByName(QStringLiteral("CODIGO_PRODUTO"))->SetValue(texto.trimmed());
        CarregaProdutosLiberacao();
    };
    Coluna("CODIGO_PRODUTO")->Column()->OnButtonClick = [this](TColumn *, int) {
        DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(nullptr);
    };
    cxGrid3->OnColEnter = [this](TObject *) { AtualizaPanel1(); };
    cxGrid3->OnFocusedRowChanged = [this](TObject *, int, int) { AtualizaPanel1(); };
    cxGrid3->OnDblClick = Handler(&TF_LiberacaoPrecoProduto::SpeedButton8Click);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->AddItem(QStringLiteral("Incluir1"), QStringLiteral("&Incluir"), QStringLiteral("Ctrl+Ins"))->OnClick =
        Handler(&TF_LiberacaoPrecoProduto::B_AdicionaClick);
    PopupMenu1->AddItem(QStringLiteral("Excluir1"), QStringLiteral("&Excluir"), QStringLiteral("Ctrl+Del"))->OnClick =
        Handler(&TF_LiberacaoPrecoProduto::B_ExcluiClick);
    PopupMenu1->AddItem(QStringLiteral("N1"), QStringLiteral("-"));
    PopupMenu1->AddItem(QStringLiteral("ProdutosPadrao1"), QStringLiteral("&Produtos Padrão"))->OnClick =
        Handler(&TF_LiberacaoPrecoProduto::b_produtosClick);
    cxGrid3->SetPopupMenu(PopupMenu1);
    GroupBoxProdutos->SetPopupMenu(PopupMenu1);
    // This menu belongs to the form, so F9 reaches b_executeClick from outside the grid too, while
    // the first menu serves the grid and its group box.
    PopupMenuExecuta = new TPopupMenu(this);
    PopupMenuExecuta->SetName(QStringLiteral("PopupMenuExecuta"));
    PopupMenuExecuta->AddItem(QStringLiteral("Execute1"), QStringLiteral("Execute"), QStringLiteral("F9"))->OnClick =
        Handler(&TF_LiberacaoPrecoProduto::b_executeClick);
    SetPopupMenu(PopupMenuExecuta);

    SpeedButton8->OnClick = Handler(&TF_LiberacaoPrecoProduto::SpeedButton8Click);
    SpeedButton2->OnClick = Handler(&TF_LiberacaoPrecoProduto::SpeedButton2Click);
    SpeedButton3->OnClick = Handler(&TF_LiberacaoPrecoProduto::SpeedButton3Click);
    SpeedButton4->OnClick = Handler(&TF_LiberacaoPrecoProduto::SpeedButton4Click);
    // F3 in each header edit clicks its lookup button.
    for (auto [edit, pesquisa] : {std::pair<TWinControl *, TSpeedButton *>{NumEdit2, SpeedButton8}, {NumEdit1, SpeedButton2},
                               {NumEdit3, SpeedButton3}, {NumEdit4, SpeedButton4}}) {
        // The button pointer is captured by value because the handler lives on after the loop
        // variable is gone. Setting Key to 0 marks the key as used.
        edit->OnKeyDown = [pesquisa](TObject *, int &Key, TShiftState) {
            if (Key == VK_F3) {
                Key = 0;
                pesquisa->Click();
            }
        };
    }
    CheckBox1->OnClick = Handler(&TF_LiberacaoPrecoProduto::CheckBox1Click);
    OnKeyDown = Handler(&TF_LiberacaoPrecoProduto::FormKeyDown);
    OnKeyUp = Handler(&TF_LiberacaoPrecoProduto::FormKeyUp);

    NumEdit2->OnExit = Handler(&TF_LiberacaoPrecoProduto::NumEdit2Exit);
    NumEdit1->OnExit = Handler(&TF_LiberacaoPrecoProduto::NumEdit1Exit);
    NumEdit3->OnExit = Handler(&TF_LiberacaoPrecoProduto::NumEdit3Exit);
    NumEdit4->OnExit = Handler(&TF_LiberacaoPrecoProduto::NumEdit4Exit);
    // Leaving the final date or closing the company list reloads the sheet at once. The initial
    // date has no such handler: a change there takes effect with the next load, which the final
    // date normally brings as the user tabs on.
    AdrockDateTimeEdit2->OnExit = Handler(&TF_LiberacaoPrecoProduto::b_executeClick);
    dblEmpresa->OnCloseUp = Handler(&TF_LiberacaoPrecoProduto::b_executeClick);
    b_execute->OnClick = Handler(&TF_LiberacaoPrecoProduto::b_executeClick);
    B_Adiciona->OnClick = Handler(&TF_LiberacaoPrecoProduto::B_AdicionaClick);
    B_Exclui->OnClick = Handler(&TF_LiberacaoPrecoProduto::B_ExcluiClick);
    b_produtos->OnClick = Handler(&TF_LiberacaoPrecoProduto::b_produtosClick);
    Q_Produtos->BeforePost = Handler(&TF_LiberacaoPrecoProduto::Q_ProdutosBeforePost);
    Q_Produtos->AfterInsert = Handler(&TF_LiberacaoPrecoProduto::Q_ProdutosAfterInsert);
    // Deletion is offered only for rows outside the default list, so the button must follow the
    // current row. Carrega repeats the same test after each load; change both together.
    Q_Produtos->AfterScroll = [this](TDataSet *) {
        B_Exclui->SetEnabled(ChavesCompletas() && Q_Produtos->Active() && !Q_Produtos->IsEmpty()
                             && Numero(Q_Produtos->FieldByName(QStringLiteral("PADRAO"))->Value()) == 0);
    };
    OnShow = Handler(&TF_LiberacaoPrecoProduto::FormShow);
}

TF_LiberacaoPrecoProduto::~TF_LiberacaoPrecoProduto()
{
    // The grid still moves while the form takes it down; its view is gone by then.
    cxGrid3->OnFocusedRowChanged = nullptr;
    cxGrid3->OnColEnter = nullptr;
}

// Read from the combo at each use, so the result follows the user's choice. v_codigo_empresa
// serves only to preselect the company when the form is shown.
double TF_LiberacaoPrecoProduto::Empresa() const { return Numero(dblEmpresa->KeyValue()); }

// States when rows may be added or edited. The payment condition is left out on purpose: 0 is a
// valid value there and means a release without a condition.
bool TF_LiberacaoPrecoProduto::ChavesCompletas() const
{
    return Empresa() != 0 && v_codigo_representante != 0 && v_codigo_cliente != 0 && v_sequencial_tabela_preco != 0;
}

// Prepares the header before the first load. Both dates must be set before Carrega runs, or
// PeriodoValido would refuse them with a message as the form opens.
void TF_LiberacaoPrecoProduto::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    v_codigo_empresa = Numero(EmpresaAtual());
    // The day comes from the server and not from the workstation, so a wrong local clock does not
    // shift the proposed period.
    AdrockDateTimeEdit1->SetDate(DataHoraServidor().date());
    AdrockDateTimeEdit2->SetDate(AdrockDateTimeEdit1->Date());
    QEmpresa->Close();
    QEmpresa->Open();
    // The key is set only if the company is in the list, so a company the user has no permission
    // for is not preselected.
    if (QEmpresa->Locate(QStringLiteral("CODIGO_EMPRESA"), v_codigo_empresa))
        dblEmpresa->SetKeyValue(v_codigo_empresa);
    Carrega();
    if (dblEmpresa->CanFocus())
        dblEmpresa->SetFocus();
    Panel1->SetCaption(QString());
}

// Tells whether the two dates may be used, with a message for the first rule broken. Carrega and
// Q_ProdutosBeforePost both call it, so no query is loaded and no release is written with a period
// it refuses.
bool TF_LiberacaoPrecoProduto::PeriodoValido()
{
    // A release runs between two real dates of this era; a blank or absurd one is no period.
    const QDate inicio = AdrockDateTimeEdit1->Date(), fim = AdrockDateTimeEdit2->Date();
    if (!inicio.isValid() || !fim.isValid()) {
        MessageDlg(QStringLiteral("Informe a data inicial e a data final do período!"), mtWarning, mbOK);
        return false;
    }
    static const QDate primeira(1900, 1, 1), ultima(2099, 12, 31);
    if (inicio < primeira || fim > ultima) {
        MessageDlg(QStringLiteral("Informe um período entre %1 e %2!").arg(DateToStr(primeira), DateToStr(ultima)),
                   mtWarning, mbOK);
        return false;
    }
    // Equal dates pass: 10 March to 10 March is a release of one day.
    if (AdrockDateTimeEdit1->Date() > AdrockDateTimeEdit2->Date()) {
        MessageDlg(QStringLiteral("A data inicial não pode ser maior que a data final!"), mtWarning, mbOK);
        return false;
    }
    return true;
}

// Reads the whole sheet again for the current keys and sets everything that depends on them: the
// state of the buttons and grid, the number formats and the rule for the weight column. Closing
// the dataset drops an edit in progress, so callers that want to keep it post the row first.
void TF_LiberacaoPrecoProduto::Carrega()
{
    // An invalid period leaves the rows, the buttons and the formats as they were before the call.
    if (!PeriodoValido())
        return;
    const double empresa = Empresa();
    Q_Produtos->Close();
    auto p = [this](const char *n, const QVariant &v) { Q_Produtos->ParamByName(QString::fromLatin1(n))->SetValue(v); };
    p("empresa", empresa);
    p("representante", v_codigo_representante);
    p("cliente", v_codigo_cliente);
    p("tabela_preco", v_sequencial_tabela_preco);
    p("condicao_pagamento", v_sequencial_condicao_pagamento);
    // Both days are bound as midnight. BETWEEN includes its limits, so a release that ends at
    // midnight of 15 March still matches a sheet whose last day is 15 March.
    p("data_vencimento", QDateTime(AdrockDateTimeEdit1->Date(), QTime(0, 0)));
    p("data_vencimento_final", QDateTime(AdrockDateTimeEdit2->Date(), QTime(0, 0)));
    Q_Produtos->Open();
    // The parameter belongs to the chosen company, and has to be open again before ParametroAcordo
    // is asked further down.
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    Q_Parametros->Open();
    const bool chaves = ChavesCompletas();
    // Without all four keys the rows can be seen, but nothing can be added or typed, since a
    // release could not be stored under a key of 0.
    B_Adiciona->SetEnabled(chaves);
    cxGrid3->SetEnabled(chaves);
    for (const char *c : {"PRECO_ANTERIOR", "PRECO_LIBERADO", "COMISSAO"})
        Q_Produtos->FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral(",0.00"));
    // A typed price is what the release's column holds.
    Q_Produtos->FieldByName(QStringLiteral("PRECO_LIBERADO"))->SetOrigin(QStringLiteral("MIRVO_VEN.LIBERACAO_PRECO.PRECO_LIBERADO"));
    // When the table's price varies with the unit sold (value 1) the column holds a whole
    // quantity; otherwise it is shown with three decimals.
    Q_Produtos->FieldByName(QStringLiteral("PESO_MINIMO_LIBERACAO"))
        ->SetDisplayFormat(v_variacao_unidade_vendida == 1 ? QStringLiteral(",0") : QStringLiteral(",0.000"));
    const bool acordo = ParametroAcordo();
    TcxGridDBColumn *peso = Coluna("PESO_MINIMO_LIBERACAO");
    // The weight can be typed in two cases: the company's parameter is on and "Rede" is off, or
    // the table has a variation other than 0. With "Rede" on and variation 0 it is locked; with
    // "Rede" on and variation 1 it is open.
    peso->Column()->SetReadOnly(!((!CheckBox1->Checked() && acordo) || v_variacao_unidade_vendida != 0));
    if (v_variacao_unidade_vendida == 1)
        peso->SetCaption(QStringLiteral("Qtde Prevista"));
    else if (v_variacao_unidade_vendida == 0 && !CheckBox1->Checked() && acordo)
        peso->SetCaption(QStringLiteral("Peso Mínimo"));
    // Opening the query places the cursor on the first row, so the delete button is decided here
    // for that row and from then on by AfterScroll.
    B_Exclui->SetEnabled(chaves && !Q_Produtos->IsEmpty()
                         && Numero(Q_Produtos->FieldByName(QStringLiteral("PADRAO"))->Value()) == 0);
}

// True only when the company has a parameter row whose single column is 1. A closed query or a
// company without such a row counts as off.
bool TF_LiberacaoPrecoProduto::ParametroAcordo() const
{
    return Q_Parametros->Active() && !Q_Parametros->IsEmpty() && Numero(Q_Parametros->Fields(0)->Value()) == 1;
}

// Finds a column by the field it shows, so the result does not depend on the order of the columns
// in the grid.
TcxGridDBColumn *TF_LiberacaoPrecoProduto::Coluna(const char *campo) const
{
    return DTVProduto->ColumnByFieldName(QString::fromLatin1(campo));
}

// "Rede" looks only at the parameter; the table's variation comes back with the next load.
void TF_LiberacaoPrecoProduto::CheckBox1Click(TObject *)
{
    Coluna("PESO_MINIMO_LIBERACAO")->Column()->SetReadOnly(CheckBox1->Checked() || !ParametroAcordo());
}

// Called when the focused column or row changes. The selected field can be null, which clears the
// text just as another column does.
void TF_LiberacaoPrecoProduto::AtualizaPanel1()
{
    TField *focado = cxGrid3->SelectedField();
    Panel1->SetCaption(focado && focado->FieldName().compare(QLatin1String("VENDA_LIBERADA"), Qt::CaseInsensitive) == 0
                           ? TextoForcarVendaLiberada
                           : QString());
}

// Remembers a Tab or Enter pressed in "Comissão" of a new row; FormKeyUp does the work. The place
// has to be noted at key down because the grid moves to another cell on that key, and by key up
// the focus no longer tells where it was pressed.
void TF_LiberacaoPrecoProduto::FormKeyDown(TObject *, int &Key, TShiftState)
{
    // Cleared on each key, so a key noted earlier cannot start a new row later on.
    teclaEntradaRapida_ = 0;
    TField *focado = cxGrid3->SelectedField();
    if ((Key == VK_TAB || Key == VK_RETURN) && ActiveControl() == cxGrid3 && focado
        && focado->FieldName().compare(QLatin1String("COMISSAO"), Qt::CaseInsensitive) == 0 && Q_Produtos->Active()
        && Q_Produtos->State() == dsInsert)
        teclaEntradaRapida_ = Key;
}

// Quick entry: the key that left "Comissão" of a new row posts it and starts the next product.
void TF_LiberacaoPrecoProduto::FormKeyUp(TObject *, int &Key, TShiftState)
{
    // 0 means that nothing was noted, so a key already consumed and set to 0 must not count as
    // equal to it.
    if (Key == 0 || Key != teclaEntradaRapida_)
        return;
    // Cleared before posting because PostaLinha can leave by exception when the row is refused.
    // The new row is then not started, and the next key released does not try again by itself.
    teclaEntradaRapida_ = 0;
    PostaLinha();
    Q_Produtos->Append();
    if (cxGrid3->CanFocus())
        cxGrid3->SetFocus();
    // The cursor goes to the product code, found by field name, so the user can type the next
    // product straight away.
    for (int i = 0; i < cxGrid3->ColumnCount(); ++i)
        if (cxGrid3->Columns(i)->FieldName() == QLatin1String("CODIGO_PRODUTO"))
            cxGrid3->SetSelectedIndex(i);
}

// Shared path of the four header lookups: focus the edit, run the search, put the choice into the
// edit and call that edit's exit handler. The handler is called explicitly because the key is
// worked out only there, and setting a value from code is not the same as leaving the control.
void TF_LiberacaoPrecoProduto::Pesquisa(TWinControl *edit, const QString &sql, int resultado, int coluna, int operador,
                                        void (TF_LiberacaoPrecoProduto::*saida)(TObject *))
{
    if (edit->CanFocus())
        edit->SetFocus();
    // The sheet's numbers the lookups compare with are bound, never written into the text.
    TParams valores;
    // All four values are supplied each time, although a statement may name only some of them; the
    // one for representatives uses just CLIENTE.
    valores.CreateParam(ftFloat, QStringLiteral("CLIENTE"))->SetValue(v_codigo_cliente);
    valores.CreateParam(ftFloat, QStringLiteral("REPRESENTANTE"))->SetValue(v_codigo_representante);
    valores.CreateParam(ftFloat, QStringLiteral("TABELA"))->SetValue(v_sequencial_tabela_preco);
    valores.CreateParam(ftFloat, QStringLiteral("EMPRESA"))->SetValue(Empresa());
    const QVariant escolha = F_PesquisaGlobal5->Open(sql, valores, resultado, coluna, operador, pgWordSearch, QString());
    // A search closed without a choice keeps the edit and its key as they were.
    if (escolha.isNull())
        return;
    // Client and representative edits take a number, table and condition edits take text, so the
    // type of the control decides how the choice is stored.
    if (auto *numero = dynamic_cast<TNumEdit *>(edit))
        numero->SetValue(Numero(escolha));
    else if (auto *texto = dynamic_cast<TEdit *>(edit))
        texto->SetText(escolha.toString());
    (this->*saida)(edit);
}

namespace {
// The entities of customers or of representatives (the table and its key column) with a live
// customer-representative link, narrowed by the extra condition.
QString SqlEntidadesLigadas(const QString &tabela, const QString &chave, const QString &condicao)
{
    // One client may have several links, and DISTINCT reduces them to one line. Sorting by
    // E.FANTASIA is possible only because that column is also selected. A link counts as live when
    // both exclusion columns are null. The extra condition is added directly after that test, so
    // it must begin with its own line break and AND.
    return QStringLiteral("SELECT /*PRG #6575*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\",\n"
                          "       E.NOME \"Razão Social\", E.CPF_CNPJ \"CNPJ\"\n"
                          "  FROM MIRVO_VEN.V_ENTIDADE E, %1 X, MIRVO_FIN.CLIENTE_REPRESENTANTE CR\n"
                          " WHERE X.ID_ENTIDADE = E.ID_ENTIDADE AND CR.%2 = X.%2\n"
                          "   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL%3\n"
                          " ORDER BY E.FANTASIA")
        .arg(tabela, chave, condicao);
}
}   // namespace

// Searches all clients that have a live link to a representative, without regard to the rest of
// the header, because the client is the first key of the chain.
void TF_LiberacaoPrecoProduto::SpeedButton8Click(TObject *)
{
    Pesquisa(NumEdit2, SqlEntidadesLigadas(QStringLiteral("MIRVO_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"), QString()),
             1, 2, 3, &TF_LiberacaoPrecoProduto::NumEdit2Exit);
}

// The representatives linked to the chosen customer.
void TF_LiberacaoPrecoProduto::SpeedButton2Click(TObject *)
{
    Pesquisa(NumEdit1,
             SqlEntidadesLigadas(QStringLiteral("MIRVO_FIN.REPRESENTANTE"), QStringLiteral("CODIGO_REPRESENTANTE"),
                                 QStringLiteral("\n   AND CR.CODIGO_CLIENTE = CAST(:CLIENTE AS numeric)")),
             1, 2, 3, &TF_LiberacaoPrecoProduto::NumEdit1Exit);
}

// Offers the tables of the chosen company that are tied to the representative and not cancelled.
// While either key is still 0 there is normally nothing to list, so the client or the
// representative comes first.
void TF_LiberacaoPrecoProduto::SpeedButton3Click(TObject *)
{
    Pesquisa(NumEdit3,
             QStringLiteral("SELECT /*PRG #6575*/ T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\"\n"
                            "  FROM MIRVO_VEN.TABELA_PRECO T, MIRVO_VEN.TABELA_PRECO_REPRESENTANTE TP\n"
                            " WHERE T.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
                            "   AND T.CODIGO_EMPRESA = CAST(:EMPRESA AS numeric)\n"
                            "   AND TP.CODIGO_REPRESENTANTE = CAST(:REPRESENTANTE AS numeric)\n"
                            "   AND NVL(T.CANCELADO, 0) <> 1"),
             1, 1, 3, &TF_LiberacaoPrecoProduto::NumEdit3Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton4Click(TObject *)
{
    Pesquisa(NumEdit4, liberacao::SqlPesquisaCondicoesCliente(), 2, 1, 3,
             &TF_LiberacaoPrecoProduto::NumEdit4Exit);
}

// The product lookup offers the products outside the default list (those are always on the sheet).
void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(TObject *)
{
    if (!Q_Produtos->Active())
        return;
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\"\n"
                       "  FROM MIRVO_VEN.PRODUTO P\n"
                       " WHERE NOT EXISTS ( SELECT 1 FROM MIRVO_VEN.LIBERACAO_PRECO_PRODUTO L\n"
                       "                     WHERE L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)"),
        1, 2, 1, pgWordSearch, QString());
    if (codigo.isNull())
        return;
    // The button can be pressed on a row that is only being viewed, and writing a field requires
    // edit state.
    if (Q_Produtos->State() != dsInsert && Q_Produtos->State() != dsEdit)
        Q_Produtos->Edit();
    // The code is matched as text later on, so it must be written out in full. The default number
    // format would turn 1234567 into 1.23457e+06 and no product would match.
    Q_Produtos->FieldByName(QStringLiteral("CODIGO_PRODUTO"))->SetValue(QString::number(Numero(codigo), 'f', 0));
    CarregaProdutosLiberacao();
}

// For tables whose price varies with quantity, the typed quantity selects the table price shown in
// the row. For other tables the cell is a plain weight and passes through untouched.
void TF_LiberacaoPrecoProduto::DTVProdutoPESO_MINIMOPropertiesValidate(const QString &texto)
{
    if (v_variacao_unidade_vendida != 1 || (Q_Produtos->State() != dsInsert && Q_Produtos->State() != dsEdit))
        return;
    // Text that is not a number counts as a quantity of 0.
    const double quantidade = StrToFloatDef(texto.trimmed(), 0);
    const auto preco = BuscaPrecoAnteriorLiberacao(v_sequencial_tabela_preco,
                                                   Q_Produtos->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->Value(),
                                                   v_sequencial_condicao_pagamento, quantidade);
    // When no price is found for that quantity the table price in the row stays as it is.
    if (!preco)
        return;
    Q_Produtos->FieldByName(QStringLiteral("PRECO_ANTERIOR"))->SetValue(preco->Preco);
    Q_Produtos->FieldByName(QStringLiteral("PESO_MINIMO_LIBERACAO"))->SetValue(quantidade);
}

// Posts the row only if it is being inserted or edited. Posting runs Q_ProdutosBeforePost, which
// saves the release or aborts; the abort passes through here as an exception, so the steps a
// caller has after this call do not run for a refused row.
void TF_LiberacaoPrecoProduto::PostaLinha()
{
    if (Q_Produtos->Active() && (Q_Produtos->State() == dsInsert || Q_Produtos->State() == dsEdit))
        Q_Produtos->Post();
}

// The pending row is posted first because the load closes the dataset and would throw the edit
// away. A refused row stops here, before the load.
void TF_LiberacaoPrecoProduto::b_executeClick(TObject *)
{
    PostaLinha();
    Carrega();
}

// The row being typed is saved before the form leaves, under the same rules as when moving to
// another row.
void TF_LiberacaoPrecoProduto::B_SairClick(TObject *Sender)
{
    PostaLinha();
    TF_Single_Form5::B_SairClick(Sender);
}

// Turns the typed entity code into the client key and then proposes the rest of the header. The
// chain runs from entity code to entity id to client code, then to a linked representative, a
// table and that table's condition. Each stage calls the exit handler of the next, as if the user
// had typed the value, so a change here can reach all the header keys.
void TF_LiberacaoPrecoProduto::NumEdit2Exit(TObject *)
{
    const QVariant id = BuscaValorCampo(QStringLiteral("MIRVO_VEN.ENTIDADE"), QStringLiteral("ID_ENTIDADE"),
                                        QStringLiteral("CODIGO_ENTIDADE"), NumEdit2->Value());
    // Reset before the search, so an unknown code or an entity that is no client leaves 0, which
    // ChavesCompletas reports as missing.
    v_codigo_cliente = 0;
    const QVariant cliente = BuscaValorCampo(QStringLiteral("MIRVO_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"),
                                             QStringLiteral("ID_ENTIDADE"), Numero(id));
    if (!cliente.isNull())
        v_codigo_cliente = Numero(cliente);
    Label5->SetCaption(BuscaValorCampo(QStringLiteral("MIRVO_VEN.ENTIDADE"), QStringLiteral("FANTASIA"),
                                       QStringLiteral("ID_ENTIDADE"), Numero(id)).toString());
    // An inactive client ends the chain: the key goes back to 0 and no representative or table is
    // proposed.
    if (Numero(id) != 0 && EntidadeAtiva(Numero(id)) == 0) {
        MessageDlg(liberacao::MsgClienteInativo, mtError, mbOK);
        v_codigo_cliente = 0;
        return;
    }
    // With several live links the highest entity code is proposed: of representatives 12 and 40,
    // the sheet takes 40. The user can still choose another one. A client key of 0 finds no link
    // and ends in the message below.
    auto q = NovaConsulta(QStringLiteral(
        "SELECT /*PRG #6575*/ distinct E.CODIGO_ENTIDADE\n"
        "  FROM MIRVO_FIN.REPRESENTANTE R, MIRVO_FIN.CLIENTE_REPRESENTANTE CR, MIRVO_VEN.ENTIDADE E\n"
        " WHERE CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND R.ID_ENTIDADE = E.ID_ENTIDADE\n"
        "   AND CR.CODIGO_CLIENTE = CAST(:CLIENTE AS numeric)\n"
        "   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL\n"
        " ORDER BY 1 DESC"));
    q->ParamByName(QStringLiteral("CLIENTE"))->SetValue(v_codigo_cliente);
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Atenção! O cliente informado não está parametrizado em nenhum Representante. "
                                  "Por favor, verifique!"), mtError, mbOK);
        return;
    }
    NumEdit1->SetValue(q->Fields(0)->AsFloat());
    // Called directly instead of through NumEdit1Exit because the result is needed: an inactive
    // representative must not lead to a table being proposed.
    if (!SaiRepresentante())
        return;
    auto t = NovaConsulta(QStringLiteral(
        "SELECT /*PRG #6575*/ T.Numero_Tabela, T.Descricao\n"
        "  FROM MIRVO_VEN.TABELA_PRECO T, MIRVO_VEN.TABELA_PRECO_REPRESENTANTE TP\n"
        " WHERE T.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
        "   AND T.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)\n"
        "   AND TP.CODIGO_REPRESENTANTE = CAST(:REPRESENTANTE AS numeric)\n"
        "   AND NVL(T.CANCELADO, 0) <> 1"));
    t->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Empresa());
    t->ParamByName(QStringLiteral("REPRESENTANTE"))->SetValue(v_codigo_representante);
    t->Open();
    // Without a table for this company and representative the text is left empty on purpose.
    // NumEdit3Exit then finds no number and falls back to the table recorded for the client.
    NumEdit3->SetText(t->IsEmpty() ? QString() : t->Fields(0)->AsString());
    NumEdit3Exit(NumEdit3);
}

void TF_LiberacaoPrecoProduto::NumEdit1Exit(TObject *) { SaiRepresentante(); }

// Turns the typed entity code into the representative key. False is returned only for an inactive
// representative; a code that is not found returns true with the key left at 0, and
// ChavesCompletas then keeps the sheet locked.
bool TF_LiberacaoPrecoProduto::SaiRepresentante()
{
    const QVariant id = BuscaValorCampo(QStringLiteral("MIRVO_VEN.ENTIDADE"), QStringLiteral("ID_ENTIDADE"),
                                        QStringLiteral("CODIGO_ENTIDADE"), NumEdit1->Value());
    v_codigo_representante = 0;
    const QVariant r = BuscaValorCampo(QStringLiteral("MIRVO_FIN.REPRESENTANTE"), QStringLiteral("CODIGO_REPRESENTANTE"),
                                       QStringLiteral("ID_ENTIDADE"), Numero(id));
    if (!r.isNull()) {
        v_codigo_representante = Numero(r);
        if (Numero(id) != 0 && EntidadeAtiva(Numero(id)) == 0) {
            MessageDlg(liberacao::MsgAgenteInativo, mtError, mbOK);
            v_codigo_representante = 0;
            return false;
        }
    }
    Label2->SetCaption(BuscaValorCampo(QStringLiteral("MIRVO_VEN.ENTIDADE"), QStringLiteral("FANTASIA"),
                                       QStringLiteral("ID_ENTIDADE"), Numero(id)).toString());
    return true;
}

// Finds the table by its number within the chosen company and, from its price type, decides
// whether a condition applies. If the number is not found, the client's own table takes its place.
void TF_LiberacaoPrecoProduto::NumEdit3Exit(TObject *)
{
    v_sequencial_tabela_preco = 0;
    double numero = 0;
    // Text that is not a number is bound as null. A comparison with null is never true, so the
    // query returns no row and the fallback below runs, where a cast of the raw text would raise
    // an error.
    const bool ok = TryStrToFloat(NumEdit3->Text(), numero);
    auto q = NovaConsulta(QStringLiteral(
        "SELECT /*PRG #6575*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO, NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA\n"
        "  FROM MIRVO_VEN.TABELA_PRECO\n"
        " WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric) AND NUMERO_TABELA = CAST(:NUMERO_TABELA AS numeric)"));
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Empresa());
    q->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(ok ? QVariant(numero) : QVariant());
    q->Open();
    if (!q->IsEmpty()) {
        v_sequencial_tabela_preco = q->Fields(0)->AsFloat();
        Label6->SetCaption(q->Fields(1)->AsString());
        // Kept for later: Carrega uses it for the format, caption and lock of the weight column,
        // and the weight validation uses it to decide whether a quantity changes the price.
        v_variacao_unidade_vendida = q->Fields(3)->AsFloat();
        // A "UN" table takes no condition: its edit and lookup are locked together.
        if (q->Fields(2)->AsString() != QLatin1String("UN")) {
            NumEdit4->SetEnabled(true);
            SpeedButton4->SetEnabled(true);
            // Proposes the condition tied to the client's situation. If there is none the edit is
            // emptied, and NumEdit4Exit takes that as "no condition".
            auto c = NovaConsulta(QStringLiteral(
                "SELECT /*PRG #6575*/ P.CODIGO_CONDICAO_PAGAMENTO\n"
                "  FROM MIRVO_FIN.CLIENTE C, MIRVO_FIN.CONDICAO_SITUACAO S, MIRVO_VEN.CONDICAO_PAGAMENTO P\n"
                " WHERE C.CODIGO_CLIENTE = CAST(:CLIENTE AS numeric)\n"
                "   AND C.SEQUENCIAL_SITUACAO_CLIENTE = S.SEQUENCIAL_SITUACAO_CLIENTE\n"
                "   AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO"));
            c->ParamByName(QStringLiteral("CLIENTE"))->SetValue(v_codigo_cliente);
            c->Open();
            NumEdit4->SetText(c->IsEmpty() ? QString() : c->Fields(0)->AsString());
            NumEdit4Exit(NumEdit4);
        } else {
            // The key is cleared together with the text, because a condition left over from the
            // previous table would still be bound by the next load and stored with each release.
            NumEdit4->Clear();
            NumEdit4->SetEnabled(false);
            SpeedButton4->SetEnabled(false);
            v_sequencial_condicao_pagamento = 0;
            Label9->SetCaption(QString());
        }
        return;
    }
    // The client's own table is used unless it is cancelled. The edit and label are rewritten from
    // the result, so the number on screen agrees with the key; with no table all three become
    // empty or 0.
    auto t = NovaConsulta(QStringLiteral(
        "SELECT /*PRG #6575*/ T.SEQUENCIAL_TABELA_PRECO, T.Numero_Tabela, T.Descricao\n"
        "  FROM MIRVO_FIN.CLIENTE C, MIRVO_VEN.TABELA_PRECO T\n"
        " WHERE C.CODIGO_CLIENTE = CAST(:CLIENTE AS numeric) AND C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
        "   AND NVL(T.CANCELADO, 0) <> 1"));
    t->ParamByName(QStringLiteral("CLIENTE"))->SetValue(v_codigo_cliente);
    t->Open();
    v_sequencial_tabela_preco = t->IsEmpty() ? 0 : t->Fields(0)->AsFloat();
    NumEdit3->SetText(t->IsEmpty() ? QString() : t->Fields(1)->AsString());
    Label6->SetCaption(t->IsEmpty() ? QString() : t->Fields(2)->AsString());
}

// Checks the typed condition and, if it holds, loads the sheet. This is the end of the chain that
// starts at the client. An empty edit is accepted as "no condition", sets the key to 0 and returns
// without loading.
void TF_LiberacaoPrecoProduto::NumEdit4Exit(TObject *)
{
    v_sequencial_condicao_pagamento = 0;
    const QString codigo = NumEdit4->Text().trimmed();
    if (codigo.isEmpty())
        return;
    const QVariant seq = BuscaValorCampo(QStringLiteral("MIRVO_VEN.CONDICAO_PAGAMENTO"),
                                         QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                                         QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), codigo);
    // An unknown code is reported and the focus returns to the edit, with the key still 0 from the
    // reset above.
    if (seq.isNull()) {
        MessageBox(QStringLiteral("Condição não informada ou não cadastrada!"), QStringLiteral("Atenção"),
                   MB_OK | MB_ICONWARNING);
        if (NumEdit4->CanFocus())
            NumEdit4->SetFocus();
        return;
    }
    v_sequencial_condicao_pagamento = Numero(seq);
    // The condition may exist and still not be allowed for this client and table. The key was
    // already assigned for this test, so a refusal has to set it back to 0 or the next load would
    // use it.
    if (!VerificaCondicaoTabela(v_codigo_cliente, v_sequencial_tabela_preco, v_sequencial_condicao_pagamento)) {
        MessageDlg(liberacao::MsgCondicaoTabela, mtWarning, mbOK);
        v_sequencial_condicao_pagamento = 0;
        Label9->SetCaption(QString());
        if (NumEdit4->CanFocus())
            NumEdit4->SetFocus();
        return;
    }
    Label9->SetCaption(BuscaValorCampo(QStringLiteral("MIRVO_VEN.CONDICAO_PAGAMENTO"), QStringLiteral("DESCRICAO"),
                                       QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), v_sequencial_condicao_pagamento)
                           .toString());
    b_executeClick(nullptr);
}

// Gives each new row zeros in place of nulls, whichever way it was started. PADRAO 0 marks it as a
// product outside the default list, and the two check boxes start unchecked.
void TF_LiberacaoPrecoProduto::Q_ProdutosAfterInsert(TDataSet *)
{
    for (const char *c : {"PADRAO", "ALTERA_COMISSAO", "VENDA_LIBERADA"})
        Q_Produtos->FieldByName(QString::fromLatin1(c))->SetValue(0);
}

void TF_LiberacaoPrecoProduto::B_AdicionaClick(TObject *)
{
    // The popup menu and its shortcut also lead here and do not look at the button, so its state,
    // which stands for complete keys, is tested again.
    if (!B_Adiciona->Enabled())
        return;
    // A row still being typed is saved first. If it is refused, the exception leaves here and no
    // new row is added on top of it.
    PostaLinha();
    Q_Produtos->Append();
    if (cxGrid3->CanFocus())
        cxGrid3->SetFocus();
}

// Completes the current row from its product code: description, product key and the table price
// for the header's client, table and condition. The row must be in insert or edit state. The code
// is compared as text, so it may contain characters other than digits without causing a cast
// error.
void TF_LiberacaoPrecoProduto::CarregaProdutosLiberacao()
{
    auto q = NovaConsulta(QStringLiteral(
        "SELECT sequencial_produto, descricao,\n"
        "       MIRVO_VEN.PKG_TABELA_PRECO__PRECO_MINIMO(CAST(:tabela AS numeric), sequencial_produto, CAST(:empresa AS numeric),\n"
        "           CAST(:cliente AS numeric), CAST(:condicao AS numeric), CAST(:DATA AS timestamp), sequencial_linha,\n"
        "           (SELECT c.sequencial_regiao_venda FROM mirvo_fin.cliente c WHERE c.codigo_cliente = CAST(:cliente AS numeric)))\n"
        "         PRECO_ANTERIOR\n"
        "  FROM MIRVO_VEN.PRODUTO\n"
        " WHERE codigo_produto::text = :codigo_produto"));
    q->ParamByName(QStringLiteral("tabela"))->SetValue(v_sequencial_tabela_preco);
    q->ParamByName(QStringLiteral("empresa"))->SetValue(Empresa());
    q->ParamByName(QStringLiteral("cliente"))->SetValue(v_codigo_cliente);
    q->ParamByName(QStringLiteral("condicao"))->SetValue(v_sequencial_condicao_pagamento);
    // The price is taken as of the first day of the period, the same day the sheet query passes to
    // the price function.
    q->ParamByName(QStringLiteral("DATA"))->SetValue(QDateTime(AdrockDateTimeEdit1->Date(), QTime(0, 0)));
    q->ParamByName(QStringLiteral("codigo_produto"))->SetValue(Q_Produtos->FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString().trimmed());
    q->Open();
    auto f = [this](const char *n) { return Q_Produtos->FieldByName(QString::fromLatin1(n)); };
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Produto não encontrado!"), mtError, mbOK);
        // Posting with an empty code is how the row is dropped: Q_ProdutosBeforePost sees the
        // blank code, cancels the row and aborts, and that exception also ends this method.
        f("CODIGO_PRODUTO")->Clear();
        Q_Produtos->Post();
        return;
    }
    f("DESCRICAO")->SetValue(q->Fields(1)->Value());
    f("SEQUENCIAL_PRODUTO")->SetValue(q->Fields(0)->Value());
    f("PRECO_ANTERIOR")->SetValue(q->Fields(2)->Value());
    // These values were given for the product that stood in the row before, so they start again at
    // 0 for the new one.
    for (const char *c : {"PRECO_LIBERADO", "COMISSAO", "ALTERA_COMISSAO"})
        f(c)->SetValue(0);
}

// The row's save: writes and commits the release at once; the sheet's own cache is never applied.
void TF_LiberacaoPrecoProduto::Q_ProdutosBeforePost(TDataSet *)
{
    auto f = [this](const char *n) { return Q_Produtos->FieldByName(QString::fromLatin1(n)); };
    // A row without a product is discarded in silence. Cancel must come before Abort, which stops
    // the post that is under way.
    if (f("CODIGO_PRODUTO")->AsString().trimmed().isEmpty()) {
        Q_Produtos->Cancel();
        Abort();
    }
    // The dates are header values and can change after the rows were loaded, so the period is
    // checked again for each save.
    if (!PeriodoValido())
        Abort();
    const double liberado = Numero(f("PRECO_LIBERADO")->Value());
    // A commission has a meaning only together with a released price, so without a price both
    // commission fields return to 0.
    if (liberado == 0) {
        f("COMISSAO")->SetValue(0);
        f("ALTERA_COMISSAO")->SetValue(0);
    }
    // Checked again at each save because the client or the table may have changed since the
    // condition was accepted. A condition of 0 needs no check.
    if (v_sequencial_condicao_pagamento != 0
        && !VerificaCondicaoTabela(v_codigo_cliente, v_sequencial_tabela_preco, v_sequencial_condicao_pagamento)) {
        MessageDlg(liberacao::MsgCondicaoTabela, mtWarning, mbOK);
        Abort();
    }
    // Nothing is written for a row without a released price, and it is no discount to check.
    if (liberado == 0)
        return;
    // Compares the released price with the table price against the user's ranges. A refusal aborts
    // and keeps the row in edit; an accepted price beyond the user's own range goes on, but is
    // stored with the flag liberado_preco_fora_alcada set to 1.
    const TDecisaoFaixa d = VerificaFaixaLiberacaoPreco(Numero(f("PRECO_ANTERIOR")->Value()), liberado, Q_PermissaoUsuario);
    if (d.Recusada())
        Abort();
    const int fora = d.MarcaForaAlcada() ? 1 : 0;
    // The number is taken before it is known whether a row will be inserted. If the update finds a
    // release it goes unused, which only leaves a gap in the sequence.
    const double id = ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_LIBERACAO_PRECO"));
    const bool rede = CheckBox1->Checked();
    // Binds the same values to all three statements, so the lock, the update and the insert are
    // certain to speak of the same release.
    auto liga = [&](TQuery *q) {
        auto p = [q](const char *n, const QVariant &v) {
            // The statements do not share one parameter list: the lock has only the six keys and
            // the update has no id_liberacao_preco. Values a statement does not name are skipped.
            if (q->Params().FindParam(QString::fromLatin1(n)))
                q->ParamByName(QString::fromLatin1(n))->SetValue(v);
        };
        p("id_liberacao_preco", id);
        p("codigo_cliente", v_codigo_cliente);
        p("codigo_empresa", Empresa());
        p("codigo_representante", v_codigo_representante);
        p("sequencial_tabela_preco", v_sequencial_tabela_preco);
        p("sequencial_condicao_pagamento", v_sequencial_condicao_pagamento);
        p("sequencial_produto", Numero(f("SEQUENCIAL_PRODUTO")->Value()));
        p("preco_anterior", Numero(f("PRECO_ANTERIOR")->Value()));
        p("preco_liberado", liberado);
        // A release for the whole "Rede" stores no minimum weight, so null is written even if the
        // row shows a number.
        p("peso_minimo_liberacao", rede ? QVariant() : QVariant(Numero(f("PESO_MINIMO_LIBERACAO")->Value())));
        p("comissao", Numero(f("COMISSAO")->Value()));
        p("altera_comissao", Numero(f("ALTERA_COMISSAO")->Value()));
        p("data_vencimento", QDateTime(AdrockDateTimeEdit1->Date(), QTime(0, 0)));
        p("data_vencimento_final", QDateTime(AdrockDateTimeEdit2->Date(), QTime(0, 0)));
        p("rede", rede ? 1 : 0);
        p("venda_liberada", int(Numero(f("VENDA_LIBERADA")->Value())));
        p("liberado_preco_fora_alcada", fora);
    };
    // The statements are created and bound before the transaction begins, so the lock is held only
    // while the writing takes place.
    auto trava = NovaConsulta(liberacao::SqlTravaLiberacaoPlanilha);
    auto altera = NovaConsulta(liberacao::SqlAlteraLiberacaoPlanilha);
    auto insere = NovaConsulta(liberacao::SqlInsereLiberacaoPlanilha);
    liga(trava.get());
    liga(altera.get());
    liga(insere.get());
    TTransactionScope transacao(TDatabase::FindDatabase(NomeBancoDados), TTransactionScope::Own);
    // The lock must come first, since it is what makes the row count of the update reliable for
    // choosing between update and insert. It lasts until the transaction ends, so all three
    // statements belong inside the same scope.
    trava->Open();
    altera->ExecSQL();
    // Zero rows means that no stored release contains both days of the sheet. The count can also
    // be above one, when several overlapping releases were shown as a single row.
    if (altera->RowsAffected() == 0)
        insere->ExecSQL();
    transacao.Commit();
}

// Deletes the releases behind the current row after a confirmation, then loads the sheet again. No
// cached delete is involved: the statement runs directly on the table.
void TF_LiberacaoPrecoProduto::B_ExcluiClick(TObject *)
{
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    if (!Q_Produtos->Active() || Q_Produtos->IsEmpty())
        return;
    if (Q_Produtos->State() == dsInsert) {
        // A new row is only discarded: it stands for no stored release.
        Q_Produtos->Cancel();
        return;
    }
    // Ends an edit in progress before deleting. If the row is refused, the exception stops the
    // deletion as well.
    PostaLinha();
    // Uses the same condition as the load, so every release that was merged into the row is
    // removed, not just one. The sale flag is not part of it: if a product has two rows that
    // differ only in that flag, deleting either one removes both.
    auto q = NovaConsulta(QStringLiteral(" DELETE FROM mirvo_ven.liberacao_preco lp WHERE lp.sequencial_produto = "
                                         "CAST(:sequencial_produto AS numeric) AND ") + CondicaoLiberacoes);
    auto p = [&](const char *n, const QVariant &v) { q->ParamByName(QString::fromLatin1(n))->SetValue(v); };
    p("sequencial_produto", Numero(Q_Produtos->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->Value()));
    p("empresa", Empresa());
    p("representante", v_codigo_representante);
    p("cliente", v_codigo_cliente);
    p("tabela_preco", v_sequencial_tabela_preco);
    p("condicao_pagamento", v_sequencial_condicao_pagamento);
    p("data_vencimento", QDateTime(AdrockDateTimeEdit1->Date(), QTime(0, 0)));
    p("data_vencimento_final", QDateTime(AdrockDateTimeEdit2->Date(), QTime(0, 0)));
    q->ExecSQL();
    Carrega();
}

// Opens the default product list as a modal form and reloads the sheet afterwards, because a
// product added there gains a row here, and one removed keeps a row only if it has a matching
// release.
void TF_LiberacaoPrecoProduto::b_produtosClick(TObject *)
{
    // Freed by hand on both paths, normal and exception, so a closed form does not stay alive
    // until its owner goes.
    auto *tela = TComponent::Create<TF_LiberacaoPrecoProdutoPadrao>(this);
    try {
        tela->ShowModal();
    } catch (...) {
        tela->Free();
        throw;
    }
    tela->Free();
    // Rows still held in the cache are dropped. Those with a released price were already committed
    // when posted, so the reload brings them back from the database.
    if (Q_Produtos->Active())
        Q_Produtos->CancelUpdates();
    Carrega();
}

// ---- default products ------------------------------------------------------------------------------

TF_LiberacaoPrecoProdutoPadrao::TF_LiberacaoPrecoProdutoPadrao(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_LiberacaoPrecoProdutoPadrao"));
    SetCaption(QStringLiteral("Produtos Padrão"));
    SetBounds(0, 0, 520, 420);
    // The shared sort key is written for the alias "pr", while this query calls the product table
    // "p". The replacement works on a copy, since the constant is also used by the sheet query.
    Q_ProdutosPadrao = ConsultaDaTela(this, QStringLiteral("Q_ProdutosPadrao"), QStringLiteral(
        "SELECT p.sequencial_produto, p.codigo_produto, p.descricao, ") + QString(Ordem).replace("pr.", "p.")
        + QStringLiteral(" ordem\n  FROM mirvo_ven.produto p JOIN mirvo_ven.liberacao_preco_produto l\n"
                         "    ON l.sequencial_produto = p.sequencial_produto\n ORDER BY ordem"));
    DS_ProdutosPadrao = new TDataSource(this);
    DS_ProdutosPadrao->SetDataSet(Q_ProdutosPadrao);
    auto *direita = Cria<TPanel>(this, this, "PanelBotoes");
    direita->SetAlign(alRight);
    direita->SetWidth(110);
    B_Adiciona = Cria<TSpeedButton>(this, direita, "B_Adiciona");
    B_Adiciona->SetCaption(QStringLiteral("&Incluir"));
    B_Adiciona->SetBounds(6, 8, 98, 26);
    B_Exclui = Cria<TSpeedButton>(this, direita, "B_Exclui");
    B_Exclui->SetCaption(QStringLiteral("&Excluir"));
    B_Exclui->SetBounds(6, 40, 98, 26);
    DBGrid1 = Cria<TDBGrid>(this, this, "DBGrid1");
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(DS_ProdutosPadrao);
    // The grid only displays the list. Products enter and leave it through the two buttons, which
    // run their own statements.
    DBGrid1->SetReadOnly(true);
    DBGrid1->AddColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 80);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 280);
    OnShow = Handler(&TF_LiberacaoPrecoProdutoPadrao::FormShow);
    B_Adiciona->OnClick = Handler(&TF_LiberacaoPrecoProdutoPadrao::B_AdicionaClick);
    B_Exclui->OnClick = Handler(&TF_LiberacaoPrecoProdutoPadrao::B_ExcluiClick);
}

// Both buttons write to the table without going through the dataset, so it has to be closed and
// opened again to show the result.
void TF_LiberacaoPrecoProdutoPadrao::Reabre()
{
    Q_ProdutosPadrao->Close();
    Q_ProdutosPadrao->Open();
}

void TF_LiberacaoPrecoProdutoPadrao::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    Reabre();
}

// Adds one product to the default list. The lookup leaves out products already listed, so the same
// product is not offered twice.
void TF_LiberacaoPrecoProdutoPadrao::B_AdicionaClick(TObject *)
{
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG #6575*/ P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\"\n"
                       "  FROM MIRVO_VEN.PRODUTO P\n"
                       " WHERE NOT EXISTS ( SELECT 1 FROM MIRVO_VEN.LIBERACAO_PRECO_PRODUTO L\n"
                       "                     WHERE L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)"),
        1, 2, 1, pgWordSearch, QString());
    if (codigo.isNull())
        return;
    // The insert takes the product key from the product table by its code. A code that is not
    // there inserts nothing and raises no error.
    auto q = NovaConsulta(QStringLiteral(
        "INSERT INTO mirvo_ven.liberacao_preco_produto(id_liberacao_preco_produto, sequencial_produto)\n"
        "SELECT nextval('mirvo_ven.sq_liberacao_preco_produto'), sequencial_produto\n"
        "  FROM MIRVO_VEN.PRODUTO WHERE codigo_produto::text = :codigo_produto"));
    // Written without exponent or decimals, because the code is compared as text.
    q->ParamByName(QStringLiteral("codigo_produto"))->SetValue(QString::number(Numero(codigo), 'f', 0));
    q->ExecSQL();
    Reabre();
}

// Takes the current product off the default list. Its stored releases are not touched: on the
// sheet they move to the branch for products outside the list, where the delete button becomes
// available for them.
void TF_LiberacaoPrecoProdutoPadrao::B_ExcluiClick(TObject *)
{
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    auto q = NovaConsulta(QStringLiteral("DELETE FROM mirvo_ven.liberacao_preco_produto\n"
                                         " WHERE sequencial_produto = CAST(:sequencial_produto AS numeric)"));
    // With an empty list there is no current record to read, so 0 is bound as the product key in
    // its place.
    q->ParamByName(QStringLiteral("sequencial_produto"))->SetValue(
        Q_ProdutosPadrao->IsEmpty() ? 0.0 : Numero(Q_ProdutosPadrao->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->Value()));
    q->ExecSQL();
    Reabre();
}
