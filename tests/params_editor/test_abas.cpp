// The tabs built from their tables on a plain host form: each control reads and writes its
// column, the lookup fields' search, F3 and exit checks, the enabling rules following the record,
// and the user grids writing at once.
#include "abas_fixture.h"

using namespace ui::testing;

namespace {

using Abas = AbasTest;

// The captions are gathered in page order and compared as one list, so an added, missing or moved
// top tab fails here. The separate count of 12 catches a change made to AbasSuperiores() itself,
// which the list comparison would let through if the built tabs followed it.
TEST_F(Abas, TopTabsInTheirOrderAndNestedBottomPages)
{
    QStringList titulos;
    for (int i = 0; i < paginas->PageCount(); ++i)
        titulos << paginas->Pages(i)->Caption();
    EXPECT_EQ(titulos, abas::AbasSuperiores());
    EXPECT_EQ(titulos.size(), 12);
    // PaginasDe() takes a path of tab captions joined by "|" and gives the page control nested in
    // the last of them: one step for "Parâmetros Gerais", two for "Pedido|Tabela de Preço" below.
    TPageControl *gerais = abas->PaginasDe("Parâmetros Gerais");
    // This must stop the test rather than just record a failure, because the lines after it index
    // pages 0 and 2, which need three pages to exist.
    ASSERT_EQ(gerais->PageCount(), 3);
    EXPECT_EQ(gerais->Pages(0)->Caption(), "Transferência");
    EXPECT_EQ(gerais->Pages(2)->Caption(), "Permissões");
    EXPECT_EQ(abas->PaginasDe("Pedido|Tabela de Preço")->Pages(1)->Caption(), "Atualização Tabela Filha");
}

TEST_F(Abas, OrderSwitchesShowTheirCaptionsWithTheQuotedNames)
{
    const std::pair<const char *, const char *> caixas[] = {
        {"cbAlertaPedidoPendente", "Emitir Alerta de Pedidos \"Pendentes\" digitados nos dias Anteriores"},
        {"cbExibirObsCorpo", "Exibir o Campo \"Observação do Corpo da Nota\""},
        {"cbExibirObsFaturamento", "Exibir o Campo \"Observação Faturamento\""},
    };
    // The control's name is added to the failure text because the three boxes share this one check
    // and the line number alone would not tell them apart.
    for (const auto &[nome, titulo] : caixas)
        EXPECT_EQ(abas->Controle<TDBCheckBox>(nome)->Caption(), QString::fromUtf8(titulo)) << nome;
    auto *modelo = abas->Controle<TDBRadioGroup>("rgModeloImpressaoPedido");
    EXPECT_EQ(modelo->Items()->Strings(0), QStringLiteral("Modelo \"A\""));
    // The spaces around the B inside the quotes are part of the expected item and differ from the
    // first item's "A", so trimming or tidying the item texts would fail here.
    EXPECT_EQ(modelo->Items()->Strings(1), QStringLiteral("Modelo \" B \""));
}

TEST_F(Abas, ControlsReadAndWriteTheirColumns)
{
    // Both controls are read before a page is chosen, though they sit on different top tabs: a
    // control shows its column's value without its page being the visible one.
    auto *condicao = abas->Controle<TDBRadioGroup>("rgCondicaoDesconto");
    EXPECT_EQ(condicao->ItemIndex(), 0) << "D = Detalhado";
    auto *saldo = abas->Controle<TDBCheckBox>("cbSaldoEstoquePedido");
    EXPECT_TRUE(saldo->Checked());

    MostraPagina("Parâmetros Gerais");
    // The index is a position in the group, while the column holds that item's own value. Index 0
    // stands for D as checked above, and choosing index 1 is read back after the save as "C".
    SelectItem(condicao, 1);
    Click(abas->Controle<TDBCheckBox>("cbPedidoTrocaRomaneio"));
    // The number is typed with a decimal comma and read back from the table as "12.50", with a
    // point and two decimals, so both the parsing and the column's scale are covered.
    Type(abas->Controle<TWinControl>("edPercentualLimiteTroca"), "12,5");
    MostraPagina("Estoque");
    SelectItem(abas->Controle<TDBRadioGroup>("rgSegmentarCota"), 1);
    Type(abas->Controle<TWinControl>("edQtdeFinalSobConsulta"), "40");
    MostraPagina("Pedido");
    // This group stores a digit instead of a letter: index 2 is read back as "2" below, while
    // index 1 of rgSegmentarCota on the Estoque page is read back as "S".
    SelectItem(abas->Controle<TDBRadioGroup>("rgModoEstoqueComercial"), 2);
    MostraPagina("Pedido|Pedido WEB");
    Click(abas->Controle<TDBCheckBox>("cbVisualizaPopupItens"));
    Focus(abas->Controle<TWinControl>("cbVisualizaPopupItens"));
    // One save at the end covers edits made on four different pages, which shows that changing
    // tabs in between neither writes nor drops what was entered before.
    Grava();

    EXPECT_EQ(valor("condicao_desconto"), "C");
    EXPECT_EQ(valor("pedido_troca_romaneio"), "1");
    EXPECT_EQ(valor("percentual_limite_troca"), "12.50");
    EXPECT_EQ(valor("cota_estoque_segmentar"), "S");
    EXPECT_EQ(valor("qtde_final_sob_consulta"), "40");
    EXPECT_EQ(valor("modo_estoque_comercial"), "2");
    EXPECT_EQ(valor("visualiza_popup_itens"), "1");
    // Unchanged columns stay as they were.
    EXPECT_EQ(valor("saldo_estoque_pedido"), "1");
}

TEST_F(Abas, CarrierLookupDescribesAndRefusesAnInactiveEntity)
{
    MostraPagina("Parâmetros Gerais");
    auto *ed = abas->Controle<TDBEdit>("edTransportadora");
    // A code with no carrier: the name is emptied, no message.
    Type(ed, "999");
    // Sai() takes the focus off the edit, and that is what runs the lookup. The name is checked
    // after it, not after the typing.
    Sai();
    EXPECT_EQ(ui->messages.Count(), 0);
    EXPECT_TRUE(MainTable->FieldByName("RAZAO_SOCIAL_TRANSPORTADORA")->IsNull());

    // An active carrier's name is filled.
    ed->SetText("");
    Type(ed, "100");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("RAZAO_SOCIAL_TRANSPORTADORA")->AsString(), "RAPIDO SUL");

    // An inactive entity: the error, the focus stays, code and name stay filled.
    ed->SetText("");
    Type(ed, "101");
    Sai();
    // Messages add up over the whole test, so a count of exactly 1 also proves that the successful
    // lookup of 100 said nothing. It must hold before Last() is read.
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Type, mtError);
    EXPECT_EQ(ui->messages.Last().Text, "Atenção! Essa Transportadora (Guia Parametros Gerais) encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
    EXPECT_EQ(form->FocusedControl(), ed);
    // A refused carrier is kept in the record with its name, so the user sees which one is
    // inactive. The warehouse check in the next test does the opposite and empties both columns,
    // so the two kinds of refusal must not be merged.
    EXPECT_EQ(MainTable->FieldByName("SEQUENCIAL_TRANSPORTADORA")->AsInteger(), 101);
    EXPECT_EQ(MainTable->FieldByName("RAZAO_SOCIAL_TRANSPORTADORA")->AsString(), "LENTO NORTE");
}

TEST_F(Abas, WarehouseCheckClearsAndKeepsTheFocus)
{
    MostraPagina("Parâmetros Gerais");
    auto *ed = abas->Controle<TDBEdit>("edAlmoxarifadoPadrao");
    Type(ed, "77");
    Sai();
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Text, "Atenção! Almoxarifado não cadastrado ou inativo no sistema! ");
    EXPECT_EQ(ui->messages.Last().Type, mtError);
    // The focus is back in the edit although Sai() moved it away, and the rejected 77 is gone from
    // both the code and the description columns.
    EXPECT_EQ(form->FocusedControl(), ed);
    EXPECT_TRUE(MainTable->FieldByName("ALMOXARIFADO_PADRAO")->IsNull());
    EXPECT_TRUE(MainTable->FieldByName("DESCRICAO_ALMOXARIFADO")->IsNull());

    // Another company's warehouse is accepted by typing.
    Type(ed, "6");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("DESCRICAO_ALMOXARIFADO")->AsString(), "DEPOSITO FILIAL");
    // Empty: description cleared, no message.
    ui->messages.Clear();
    // The accepted code let the focus move on, so it has to be put back. Otherwise Sai() would
    // leave some other control and this edit's exit check would not run.
    Focus(ed);
    ed->SetText("");
    Sai();
    EXPECT_EQ(ui->messages.Count(), 0);
    EXPECT_TRUE(MainTable->FieldByName("DESCRICAO_ALMOXARIFADO")->IsNull());
}

TEST_F(Abas, SearchButtonAndF3OfferTheCompanysRowsAndRunTheExitAtOnce)
{
    MostraPagina("Parâmetros Gerais");
    QString sql;
    // The choice is prepared before the click because the search runs as a modal dialog inside
    // that click; afterwards it would be too late to answer it. The second argument receives the
    // SQL of the search, which is checked for the company filter.
    EscolheNaPesquisa("CAMARA", &sql);
    Click(abas->Controle<TSpeedButton>("btAlmoxarifadoPadrao"));
    EXPECT_TRUE(sql.contains("WHERE CODIGO_EMPRESA = 1")) << sql.toStdString();
    // There is no Sai() between the click and these checks. The description is already filled, so
    // picking a row runs the same exit lookup as leaving the edit does.
    EXPECT_EQ(MainTable->FieldByName("ALMOXARIFADO_PADRAO")->AsInteger(), 5);
    EXPECT_EQ(MainTable->FieldByName("DESCRICAO_ALMOXARIFADO")->AsString(), "CAMARA FRIA");

    // Cancelled: nothing changes.
    EscolheNaPesquisa(QString());
    PressKey(abas->Controle<TWinControl>("edAlmoxarifadoPadrao"), VK_F3);
    EXPECT_EQ(MainTable->FieldByName("ALMOXARIFADO_PADRAO")->AsInteger(), 5);
    // Two runs, one for the button and one for F3, show that the key really opened the search.
    // Without this count, the unchanged 5 above would also pass if F3 did nothing.
    EXPECT_EQ(ui->modals.Runs().size(), 2u);

    // The price table: described by number from any company, its sequence stored.
    MostraPagina("Parâmetros Gerais");
    // The typed number and the stored value differ here: 7 is what the user knows the table by,
    // 900 is the sequence that goes into TABELA_PRECO_ESTOQUE, and the saved column is checked for
    // 900.
    Type(abas->Controle<TWinControl>("edTabelaPrecoEstoque"), "7");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("DESC_TABELA_PRECO")->AsString(), "TABELA SETE");
    EXPECT_EQ(MainTable->FieldByName("TABELA_PRECO_ESTOQUE")->AsInteger(), 900);
    Grava();
    EXPECT_EQ(valor("tabela_preco_estoque"), "900");
    EXPECT_EQ(valor("almoxarifado_padrao"), "5");
}

TEST_F(Abas, RulesFollowTheRecordAndTheClicks)
{
    auto *dias = abas->Controle<TDBEdit>("edDiasDataRomaneio");
    auto *limita = abas->Controle<TDBCheckBox>("cbLimitaDataRomaneio");
    // Nothing has been clicked yet, so this state comes from the loaded record alone. The clicks
    // that follow test the same rule as the user drives it.
    EXPECT_FALSE(dias->Enabled()) << "row with 0: stays disabled";
    MostraPagina("Parâmetros Gerais");
    Click(limita);
    EXPECT_TRUE(dias->Enabled());
    EXPECT_EQ(dias->Color(), clWindow);
    Click(limita);
    EXPECT_FALSE(dias->Enabled());
    // Colour and enabled state are checked together in both directions, since the rule has to set
    // the two: window colour when the edit is usable, button-face colour when it is locked.
    EXPECT_EQ(dias->Color(), clBtnFace);

    // Stock: unchecking shows the dependent box unchecked and disabled, on screen only.
    MostraPagina("Estoque");
    auto *reservado = abas->Controle<TDBCheckBox>("cbUtilizaEstoqueReservado");
    auto *saldo = abas->Controle<TDBCheckBox>("cbSaldoEstoquePedido");
    // The first click switches the reserved-stock box on and the second switches it off again, so
    // the dependent box is seen in both states from a known start.
    Click(reservado);
    EXPECT_TRUE(saldo->Enabled());
    Click(reservado);
    EXPECT_FALSE(saldo->Enabled());
    EXPECT_FALSE(saldo->isChecked());
    // The dependent box is drawn unchecked while its field still gives 1. Disabling it must not
    // rewrite the stored value, or unchecking one switch would silently change another column at
    // the next save.
    EXPECT_EQ(MainTable->FieldByName("SALDO_ESTOQUE_PEDIDO")->AsInteger(), 1);

    // A row loaded with the switch on runs the click: the days edit is enabled.
    MainTable->Cancel();
    exec("UPDATE mirvo_ven.parametros SET limita_data_romaneio = 1 WHERE codigo_empresa = 1");
    // The UPDATE goes to the server past the dataset, so the table is closed and opened again to
    // read the changed row. That reload is also the event under test, since no control is clicked
    // after it.
    MainTable->Close();
    MainTable->Open();
    EXPECT_TRUE(limita->Checked());
    EXPECT_TRUE(dias->Enabled());
}

TEST_F(Abas, NotificationRuleClearsItsColumnsAndLocksTheSearch)
{
    MostraPagina("Pedido|Fechamento Pedido");
    auto *box = abas->Controle<TDBCheckBox>("cbNotificacaoLibPreco");
    auto *ed = abas->Controle<TDBEdit>("edAutoTextoLiberacaoPreco");
    Click(box);
    EXPECT_FALSE(ed->ReadOnly());
    // The answer is queued before the button opens the modal search, as in the other search tests.
    EscolheNaPesquisa("70");   // searched by code, "Finalizado"
    Click(abas->Controle<TSpeedButton>("btAutoTextoLiberacaoPreco"));
    EXPECT_EQ(MainTable->FieldByName("ID_AUTO_TEXTO_LIBERACAO_PRECO")->AsInteger(), 70);
    EXPECT_EQ(MainTable->FieldByName("DESC_AUTO_TEXTO_LIB_PRECO")->AsString(), "AVISO PRECO");
    // An auto text of another process is refused, keeping the code (L3-L7 clear only the name).
    ed->SetText("");
    // Code 71 exists but belongs to another process, so the lookup has to check more than
    // existence. The code stays in its column after the warning and just the description is
    // emptied.
    Type(ed, "71");
    Sai();
    EXPECT_EQ(ui->messages.Last().Text, "Auto Texto não localizado. Por favor verifique.");
    EXPECT_EQ(ui->messages.Last().Type, mtWarning);
    EXPECT_EQ(MainTable->FieldByName("ID_AUTO_TEXTO_LIBERACAO_PRECO")->AsInteger(), 71);
    EXPECT_TRUE(MainTable->FieldByName("DESC_AUTO_TEXTO_LIB_PRECO")->IsNull());
    // The refused 71 is still in the edit, so two backspaces remove it before 70 is typed. This
    // also leaves a valid code and description in the record, so the null checks after the next
    // click prove that the switch cleared them.
    Type(ed, "\b\b70");
    Sai();
    // Switching the box off has four effects checked below: the edit becomes read-only, it turns
    // grey, its search button is disabled, and both columns are emptied.
    Click(box);
    EXPECT_TRUE(ed->ReadOnly());
    EXPECT_EQ(ed->Color(), clBtnFace);
    EXPECT_FALSE(abas->Controle<TSpeedButton>("btAutoTextoLiberacaoPreco")->Enabled());
    EXPECT_TRUE(MainTable->FieldByName("ID_AUTO_TEXTO_LIBERACAO_PRECO")->IsNull());
    EXPECT_TRUE(MainTable->FieldByName("DESC_AUTO_TEXTO_LIB_PRECO")->IsNull());
    // F3 with the button disabled opens nothing.
    const size_t runs = ui->modals.Runs().size();
    // The search handler is called directly by its key "L7", and no answer is queued for a dialog.
    // The unchanged count shows that it returns before opening one when its button is disabled.
    abas->PesquisaClick(*abas->Pesquisa("L7"));
    EXPECT_EQ(ui->modals.Runs().size(), runs);
}

TEST_F(Abas, UserGridsWriteAtOnceAndOfferOnlyMissingUsers)
{
    TGradeUsuario *g = abas->Grade("G1");
    ASSERT_NE(g, nullptr);
    abas->AbreGrade(*g);
    EXPECT_TRUE(g->Query->IsEmpty());
    MostraPagina("Parâmetros Gerais|Permissões");
    EscolheNaPesquisa("ANA");
    Click(g->BotaoAdiciona);
    // The row is read back from the server with no Grava() in between, which is the difference
    // from the tabs' own columns: adding a user is written straight away.
    EXPECT_EQ(scalar("SELECT string_agg(usuario, ',') FROM mirvo_ven.permissao_remover_pedido_rom WHERE codigo_empresa = 1"), "ANA");
    EXPECT_EQ(g->Query->RecordCount(), 1);

    // The next search no longer offers ANA.
    ui->modals.Expect<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE &d) {
        Type(d.Word_Search, "A");
        PressKey(d.Word_Search, VK_RETURN);
        QStringList nomes;
        for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
            nomes << d.Query->Fields(0)->AsString();
        EXPECT_FALSE(nomes.contains("ANA"));
        // Finding ADMIN proves that the search did return rows. With an empty result, the two
        // checks for absent names would pass without meaning anything.
        EXPECT_TRUE(nomes.contains("ADMIN"));
        EXPECT_FALSE(nomes.contains("")) << "only staff with a user name";
        // Escape ends the modal loop without a choice. The count of one row further down confirms
        // that nothing was added by this second search.
        PressKey(&d, VK_ESCAPE);
    });
    Click(g->BotaoAdiciona);

    // Remove: No aborts silently and keeps the row; Yes deletes at once.
    ui->messages.Answer(mrNo, "Deseja excluir registro?");
    // The delete is called directly so that the EAbort raised on No reaches EXPECT_THROW. The Yes
    // case goes through the button instead, so both ways in are covered.
    EXPECT_THROW(abas->GradeExclui(*g), EAbort);
    EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.permissao_remover_pedido_rom"), "1");
    ui->messages.Answer(mrYes, "Deseja excluir registro?");
    Click(g->BotaoExclui);
    EXPECT_EQ(ui->messages.Last().Type, mtWarning);
    EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.permissao_remover_pedido_rom"), "0");
    EXPECT_TRUE(g->Query->IsEmpty());
}

// A child table made from its definition: the record's company only, each post written, the
// new row's key, company and defaults, and a row the server refuses to delete comes back.
TEST_F(Abas, ChildTableShowsTheCompanysRowsAndWritesEachPost)
{
    // Two companies get a row for the same representative, 700. A query or write that ignored the
    // company would therefore show a second row or change the 9 days of company 2.
    exec("INSERT INTO mirvo_ven.parametros_excecao_agente_can"
         " (id_parametros_excecao_agt_can, codigo_empresa, codigo_representante, dias_cancelamento)"
         " VALUES (901, 1, 700, 5), (902, 2, 700, 9)");
    // The trigger refuses deletion just for representative 700. The row inserted later for 701 can
    // be deleted, so the success and the refusal are both tested on one table.
    superExec(R"(
        CREATE FUNCTION public.recusa_exclusao() RETURNS trigger LANGUAGE plpgsql AS
          $$BEGIN RAISE EXCEPTION 'linha em uso'; END$$;
        CREATE TRIGGER recusa_exclusao BEFORE DELETE ON mirvo_ven.parametros_excecao_agente_can
          FOR EACH ROW WHEN (OLD.codigo_representante = 700) EXECUTE FUNCTION public.recusa_exclusao();
    )");
    TDefinicaoTabelaFilha def;
    def.Tabela = "MIRVO_VEN.PARAMETROS_EXCECAO_AGENTE_CAN";
    // The query carries a :CODIGO_EMPRESA parameter that this test does not set. The value has to
    // come from LigaTabelaFilha(), which ties the query to the record being edited.
    def.Consulta = {"SELECT ID_PARAMETROS_EXCECAO_AGT_CAN, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, DIAS_CANCELAMENTO",
                    "  FROM MIRVO_VEN.PARAMETROS_EXCECAO_AGENTE_CAN",
                    " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA ORDER BY CODIGO_REPRESENTANTE"};
    def.ColunasChave = {"ID_PARAMETROS_EXCECAO_AGT_CAN"};
    def.Sequencia = "MIRVO_VEN.SQ_PARAMETROS_EXCECAO_AGT_CAN";
    def.ColunasInsere = {"ID_PARAMETROS_EXCECAO_AGT_CAN", "CODIGO_EMPRESA", "CODIGO_REPRESENTANTE", "DIAS_CANCELAMENTO"};
    // The insert and update lists differ on purpose: key, company and representative are written
    // when a row is created, but a later edit changes the number of days alone.
    def.ColunasAltera = {"DIAS_CANCELAMENTO"};
    def.Padroes = {{"DIAS_CANCELAMENTO", 0}};
    // With this set, a Post on the query reaches the server at once. The checks below read the
    // table right after Post and have no save step of their own.
    def.GravaAoPostar = true;
    // The form is passed as the owner and frees the query with itself, so the test does not delete
    // it.
    auto *q = new TQuery(form);
    q->SetDatabase(abas->Servicos().Conexao);
    abas->LigaTabelaFilha(q, def);
    // Reads the rows of every company in a fixed order as company:representative:days, for example
    // "1:700:7,2:700:9". One string comparison then shows the intended change and also any stray
    // write to another row. A row with a null in one of the three parts would drop out of the
    // text, because joining with null gives null and string_agg skips it.
    auto linhas = [&] {
        return scalar("SELECT string_agg(codigo_empresa || ':' || codigo_representante || ':' || dias_cancelamento, ','"
                      " ORDER BY codigo_empresa, codigo_representante) FROM mirvo_ven.parametros_excecao_agente_can");
    };

    q->Open();
    // Stops the test unless exactly one row is loaded, because the edit that follows works on the
    // current row and must hit company 1's.
    ASSERT_EQ(q->RecordCount(), 1) << "only the record's company";
    q->Edit();
    q->FieldByName("DIAS_CANCELAMENTO")->SetValue(7);
    q->Post();
    EXPECT_EQ(linhas(), "1:700:7,2:700:9");

    // The caller gives just the representative. The expected "1:701:0" shows the rest being filled
    // in: company 1 from the record and 0 days from Padroes. The key is checked separately, since
    // its sequence value is not predictable.
    TConstrutorAbas::InsereLinha(q, {{"CODIGO_REPRESENTANTE", 701}});
    EXPECT_EQ(linhas(), "1:700:7,1:701:0,2:700:9");
    EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.parametros_excecao_agente_can"
                     " WHERE codigo_representante = 701 AND id_parametros_excecao_agt_can IS NOT NULL"), "1");

    // Deletion works on the current row, which after the insert is the one for 701. The trigger
    // lets it go.
    TConstrutorAbas::ExcluiLinha(q);
    EXPECT_EQ(linhas(), "1:700:7,2:700:9");
    q->First();
    // The row for 700 is refused by the server, and the error must reach the caller as
    // EDatabaseError. Table and dataset have to agree afterwards: the row is still stored, and the
    // query shows it again instead of keeping it removed.
    EXPECT_THROW(TConstrutorAbas::ExcluiLinha(q), EDatabaseError);
    EXPECT_EQ(linhas(), "1:700:7,2:700:9");
    EXPECT_EQ(q->RecordCount(), 1) << "the refused row is back in the grid";
    EXPECT_EQ(q->FieldByName("CODIGO_REPRESENTANTE")->AsInteger(), 700);
}

TEST_F(Abas, ReturnsTabChecksInstructionSpeciesAndAccount)
{
    MostraPagina("Devolução Nota de Saída");
    // An abatement instruction that reverses commission: second message, both cleared.
    auto *instrucao = abas->Controle<TDBEdit>("edInstrucaoCancelamento");
    // This refusal empties the code as well as the description, so 30 can be typed next without
    // backspaces.
    Type(instrucao, "31");
    Sai();
    EXPECT_EQ(ui->messages.Last().Text, "Essa instrução esta configurada para gerar estorno na comissão do agente. Favor Verifique!");
    EXPECT_EQ(ui->messages.Last().Type, mtWarning);
    EXPECT_EQ(form->FocusedControl(), instrucao);
    EXPECT_TRUE(MainTable->FieldByName("INSTRUCAO_COB_CANCELAMENTO")->IsNull());
    EXPECT_TRUE(MainTable->FieldByName("DESC_CANC_COBRANCA_TITULO")->IsNull());
    Type(instrucao, "30");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("DESC_CANC_COBRANCA_TITULO")->AsString(), "ABATIMENTO");

    // A species that is no credit: the stored key and the name go, the typed code stays.
    MainTable->FieldByName("ESPECIE_COMISSAO_CANCELAMENTO")->SetValue(40);
    auto *especie = abas->Controle<TDBEdit>("edEspecieCreditoComissao");
    Type(especie, "DB");
    Sai();
    EXPECT_EQ(ui->messages.Last().Text, "Espédie inválida ou não cadastrada como crédito!");
    EXPECT_TRUE(MainTable->FieldByName("ESPECIE_COMISSAO_CANCELAMENTO")->IsNull());
    // The typed code and the stored key are separate columns. The refusal empties the key and
    // leaves "DB" visible for correction.
    EXPECT_EQ(MainTable->FieldByName("CODIGO_ESPECIE_CREDITO")->AsString(), "DB");
    EXPECT_EQ(form->FocusedControl(), especie);
    // Emptied, the species lets the focus go without a message.
    const int antes = ui->messages.Count();
    especie->SetText("");
    Sai();
    EXPECT_EQ(ui->messages.Count(), antes);

    // The account: typed by number, the company's inactive account accepted, another
    // company's refused; an empty edit clears the three columns.
    ui->messages.Clear();
    auto *conta = abas->Controle<TDBEdit>("edContaBancaria");
    Type(conta, "5678");
    Sai();
    EXPECT_EQ(ui->messages.Count(), 0);
    // The user types account number 5678, and the record keeps the account's own key, 51, with the
    // description next to it.
    EXPECT_EQ(MainTable->FieldByName("CONTA_COMPENSACAO_DEV")->AsInteger(), 51);
    EXPECT_EQ(MainTable->FieldByName("DESCRICAO_CONTA")->AsString(), "BANCO INATIVA");
    conta->SetText("");
    Type(conta, "9999");
    Sai();
    EXPECT_EQ(ui->messages.Last().Text, "Conta Corrente não localizada ou não cadastrada!");
    EXPECT_TRUE(MainTable->FieldByName("CONTA_COMPENSACAO_DEV")->IsNull());
    EXPECT_TRUE(MainTable->FieldByName("CONTA_BANCARIA")->IsNull());

    // A compensation settlement type of the wrong kind is refused and cleared.
    auto *receber = abas->Controle<TDBEdit>("edTipoBaixaReceber");
    Focus(receber);
    Type(receber, "1");
    Sai();
    EXPECT_EQ(ui->messages.Last().Text, "Tipo de Baixa Receber não localizado ou não permitido para a Operação!");
    EXPECT_TRUE(MainTable->FieldByName("TIPO_BAIXA_COMPEN_DEV_RECEBER")->IsNull());
    // The refused 1 was cleared from the column, so typing 2 gives exactly 2. Both are settlement
    // types, and it is the kind that decides which one this field takes.
    Type(receber, "2");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("DESCRICAO_RECEBER")->AsString(), "COMPENSA RECEBER");
    Grava();
    EXPECT_EQ(valor("instrucao_cob_cancelamento"), "30");
    EXPECT_EQ(valor("tipo_baixa_compen_dev_receber"), "2");
}

TEST_F(Abas, AbatementSwitchShowsTheSettlementTypeAndFilledCancellationFieldsLock)
{
    MostraPagina("Devolução Nota de Saída");
    auto *tipo = abas->Controle<TDBEdit>("DBEdit23");
    // Rule V1 is run by its key, without a click, to bring the controls in line with the record as
    // loaded. The edit has to be hidden at this point for the later check of its appearance to
    // mean anything.
    abas->AplicaRegra("V1");
    EXPECT_FALSE(tipo->Visible());
    Click(abas->Controle<TDBCheckBox>("cbAbatimentoTituloDevolucao"));
    EXPECT_TRUE(tipo->Visible());
    EXPECT_TRUE(abas->Controle<TSpeedButton>("btBaixaDevolucao")->Visible());
    // A settlement type of another kind typed by hand is described without a message.
    Type(tipo, "3");
    Sai();
    EXPECT_EQ(ui->messages.Count(), 0);
    EXPECT_EQ(MainTable->FieldByName("DESCRICAO_BAIXA_DEVOLUCAO")->AsString(), "OUTRA");

    Type(abas->Controle<TDBEdit>("edInstrucaoCancelamento"), "30");
    Sai();
    // TravaPreenchido() locks an edit and its search button when the field holds a value. The
    // instruction was just set to 30 and gets locked with a grey background; the payable
    // occurrence on the next line is empty and must stay enabled.
    abas->TravaPreenchido("edInstrucaoCancelamento", "btInstrucaoCancelamento");
    abas->TravaPreenchido("edOcorrenciaPagarCancelamento", "btOcorrenciaPagarCancelamento");
    EXPECT_FALSE(abas->Controle<TControl>("edInstrucaoCancelamento")->Enabled());
    EXPECT_FALSE(abas->Controle<TControl>("btInstrucaoCancelamento")->Enabled());
    EXPECT_EQ(abas->Controle<TControl>("edInstrucaoCancelamento")->Color(), clBtnFace);
    EXPECT_TRUE(abas->Controle<TControl>("edOcorrenciaPagarCancelamento")->Enabled());
}

TEST_F(Abas, ReceptionLayoutsWarehouseAndSectorChecks)
{
    MostraPagina("Recepção de Produtos|Geral");
    // An existing but inactive lot-label layout: refused, focus back, the code stays.
    auto *lote = abas->Controle<TDBEdit>("edLayoutEtiquetaLote");
    Type(lote, "61");
    Sai();
    EXPECT_EQ(ui->messages.Last().Text, "O Layout (61) encontra-se inativo! Por favor, verifique! ");
    EXPECT_EQ(ui->messages.Last().Type, mtError);
    EXPECT_EQ(form->FocusedControl(), lote);
    EXPECT_EQ(MainTable->FieldByName("ID_LAYOUT_ETIQUETA_LOTE_RECEP")->AsInteger(), 61);
    // A refused layout keeps its code in the edit, so two backspaces clear the 61 before 62 is
    // typed, and again before 60. The message repeats the code and tells an inactive layout from
    // one that does not exist.
    Type(lote, "\b\b62");
    Sai();
    EXPECT_EQ(ui->messages.Last().Text, "Layout (62) inexistente! Por favor, verifique!");
    Type(lote, "\b\b60");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("DESC_LAYOUT_ETQ_LOTE_RECEP")->AsString(), "TESTEIRA PADRAO");

    // The default warehouse must be the company's own; switching the option off empties it.
    auto *usa = abas->Controle<TDBCheckBox>("cbUtilizaAlmoxPadraoRecepcao");
    Click(usa);
    auto *almox = abas->Controle<TDBEdit>("edAlmoxarifadoPadraoRecepcao");
    EXPECT_TRUE(almox->Enabled());
    // Warehouse 6 is refused here, although the default warehouse on the general tab accepts the
    // same code when typed. The two lookups share their message but not their company rule.
    Type(almox, "6");
    Sai();
    EXPECT_EQ(ui->messages.Last().Text, "Atenção! Almoxarifado não cadastrado ou inativo no sistema! ");
    EXPECT_TRUE(MainTable->FieldByName("ALMOXARIFADO_PADRAO_RECEPCAO")->IsNull());
    Type(almox, "5");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("DESCRICAO_ALMOX_DEFAULT")->AsString(), "CAMARA FRIA");
    // The box is switched off while the edit holds the valid code 5, so the nulls below are the
    // work of the switch and not left over from the earlier refusal.
    Click(usa);
    EXPECT_FALSE(almox->Enabled());
    EXPECT_TRUE(MainTable->FieldByName("ALMOXARIFADO_PADRAO_RECEPCAO")->IsNull());
    EXPECT_TRUE(MainTable->FieldByName("DESCRICAO_ALMOX_DEFAULT")->IsNull());

    // Sector: an inactive one is refused naming it; an active one keeps its id.
    MostraPagina("Recepção de Produtos|Devolução Entrada Física");
    Click(abas->Controle<TDBCheckBox>("cbAtivaBloqueioDevolucao"));
    auto *setor = abas->Controle<TDBEdit>("Edit_CodigoSetor");
    EXPECT_TRUE(setor->Enabled());
    Type(setor, "EMB");
    Sai();
    EXPECT_EQ(ui->messages.Last().Text, "Setor Responsável EMBALAGEM inativo no sistema.");
    EXPECT_EQ(ui->messages.Last().Type, mtWarning);
    EXPECT_TRUE(MainTable->FieldByName("ID_SETOR_INDUSTRIA")->IsNull());
    // The refusal emptied the stored id but left the three letters in the edit, hence three
    // backspaces before QUA.
    Type(setor, "\b\b\bQUA");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("DESCRICAO_SETOR")->AsString(), "QUALIDADE");
    EXPECT_EQ(MainTable->FieldByName("ID_SETOR_INDUSTRIA")->AsInteger(), 80);
    Grava();
    EXPECT_EQ(valor("id_setor_industria"), "80");
    EXPECT_EQ(valor("id_layout_etiqueta_lote_recep"), "60");
    // The option was switched on and off again before saving, and it is stored as an explicit "0".
    EXPECT_EQ(valor("utiliza_almox_padrao_recepcao"), "0");
}

TEST_F(Abas, ReceptionLifePermissionGridWritesAtOnce)
{
    TGradeUsuario *g = abas->Grade("RG1");
    ASSERT_NE(g, nullptr);
    abas->AbreGrade(*g);
    MostraPagina("Recepção de Produtos|Permissões");
    EscolheNaPesquisa("BRUNO");
    Click(g->BotaoAdiciona);
    // The table holds the user together with company 1, which was not entered anywhere: the grid
    // takes it from the record being edited. Again no save is called.
    EXPECT_EQ(scalar("SELECT usuario || ':' || codigo_empresa FROM mirvo_ven.permissao_controle_vida_recep"), "BRUNO:1");
    ui->messages.Answer(mrYes, "Deseja excluir registro?");
    Click(g->BotaoExclui);
    EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.permissao_controle_vida_recep"), "0");
}

TEST_F(Abas, IntegrationTollExpenseMultiCteSwitchAndDigitsOnlyCode)
{
    MostraPagina("Integração|Sistema de Roteirização");
    auto *despesa = abas->Controle<TDBEdit>("edDespesaPedagio");
    Type(despesa, "DEB");
    Sai();
    EXPECT_EQ(ui->messages.Last().Text, "Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.");
    EXPECT_TRUE(MainTable->FieldByName("DESCRICAO_DESPESA_PEDAGIO")->IsNull());
    EXPECT_EQ(MainTable->FieldByName("CODIGO_DESPESA_PEDAGIO")->AsString(), "DEB") << "the code stays";
    // DEB was kept in its column after the refusal, so it is removed with three backspaces before
    // the credit type PED is typed. PED then resolves to the id 90.
    Type(despesa, "\b\b\bPED");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("ID_TIPO_DESPESA_PEDAGIO")->AsInteger(), 90);

    // Switching Multi CTe off while editing empties its columns.
    MostraPagina("Integração|Multi CTe");
    auto *multi = abas->Controle<TDBCheckBox>("cbAtivarIntegracaoMultiCte");
    Click(multi);
    EXPECT_TRUE(abas->Controle<TControl>("edCodigoFilialMultiCte")->Enabled());
    Type(abas->Controle<TWinControl>("edCodigoFilialMultiCte"), "77");
    Type(abas->Controle<TWinControl>("edCategoriaCte"), "999");
    Sai();
    EXPECT_EQ(ui->messages.Last().Text, "Categoria CTe não encontrada, por favor, verifique");
    // The unknown category has to be emptied before moving on, since its exit check would
    // otherwise run again on 999 when the switch is clicked.
    abas->Controle<TCustomEdit>("edCategoriaCte")->SetText("");
    Sai();
    Click(multi);
    EXPECT_FALSE(abas->Controle<TControl>("edCodigoFilialMultiCte")->Enabled());
    // The loop takes its columns from the same list the application code publishes, so a column
    // added to that list is checked without a change here. The branch code 77 typed above gives
    // the clearing something real to remove.
    for (const QString &c : abas::ColunasMultiCTe())
        EXPECT_TRUE(MainTable->FieldByName(c)->IsNull()) << c.toStdString();

    // "Código PGR Padrão" drops letters.
    MostraPagina("Integração|Sistema Monitoramento|Trafegus");
    auto *pgr = abas->Controle<TDBEdit>("edCodigoPgrPadrao");
    Type(pgr, "1a2b");
    // The text is checked right after typing, without leaving the edit: the letters are dropped as
    // they arrive, so "1a2b" leaves "12".
    EXPECT_EQ(pgr->Text(), "12");
    // Passwords are masked.
    EXPECT_EQ(abas->Controle<TCustomEdit>("edSenhaSafeTrace")->PasswordChar(), QChar('*'));
}

TEST_F(Abas, FreightCteGroupFollowsItsSwitchAndWritesItsColumns)
{
    MostraPagina("Frete|CT-e");
    abas->AplicaRegra("F1");
    auto *serie = abas->Controle<TDBEdit>("edSerieCte");
    EXPECT_FALSE(serie->Enabled());
    Click(abas->Controle<TDBCheckBox>("cbUtilizaCte"));
    EXPECT_TRUE(serie->Enabled());
    Type(serie, "7");
    // The stored value is not the index: position 1 is read back as "2" after the save. Reordering
    // the items or storing the position would change what existing rows mean.
    SelectItem(abas->Controle<TDBRadioGroup>("rgIdentificacaoAmbienteCte"), 1);
    MostraPagina("Frete|Fechamento Frete de Venda");
    Click(abas->Controle<TDBCheckBox>("cbFreteRpa"));
    Grava();
    EXPECT_EQ(valor("utiliza_cte"), "1");
    EXPECT_EQ(valor("serie_cte"), "7");
    EXPECT_EQ(valor("identificacao_ambiente_cte"), "2");
    EXPECT_EQ(valor("frete_rpa"), "1");
    EXPECT_EQ(abas->PaginasDe("Frete")->Pages(0)->Caption(), "Entradas - CTRC");
}

TEST_F(Abas, EmptyOutgoingSeriesBecomesADashWhenAnySeriesIsLeft)
{
    MostraPagina("Faturamento|Espécie / Série Notas Fiscais");
    // Nothing is typed. Entering and leaving this edit is enough to put the dash into SERIE, which
    // is a different column from the one being left.
    Focus(abas->Controle<TWinControl>("edSerieMateriaPrima"));
    Sai();
    EXPECT_EQ(MainTable->FieldByName("SERIE")->AsString(), "-");
    EXPECT_TRUE(MainTable->FieldByName("SERIE_MATERIA_PRIMA")->IsNull()) << "the one left stays empty";
    Type(abas->Controle<TWinControl>("edEspecie"), "NFE");
    Sai();
    Grava();
    EXPECT_EQ(valor("serie"), "-");
    EXPECT_EQ(valor("especie"), "NFE");
}

TEST_F(Abas, FreightLookupsDescribeStoreTheirKeysAndRefuseInactiveSuppliers)
{
    // Both suppliers are inserted with the same situacao and differ in their entity, 10 or 11. The
    // refusal of 701 can therefore come only from the entity behind it, not from the supplier's
    // own row.
    exec(R"(
        INSERT INTO mirvo_mat.natureza_operacao (codigo_natureza_operacao, nome) VALUES (1352, 'FRETE DENTRO DO ESTADO');
        INSERT INTO mirvo_mat.fornecedor (codigo_fornecedor, razao_social, id_entidade, situacao)
             VALUES (700, 'RODOSUL', 10, 'A'), (701, 'TRANSLOG', 11, 'A');
        INSERT INTO mirvo_fro.categoria_viagem (id_categoria_viagem, codigo, descricao) VALUES (80, 'ENT', 'ENTREGA');
        INSERT INTO mirvo_fis.empresa (codigo_empresa, razao_social) VALUES (77, 'FILIAL LOCAL') ON CONFLICT DO NOTHING;
    )");
    // A known nature is described; an unknown one empties the description without a message.
    MostraPagina("Frete|Natureza Operação - CTRC");
    auto *cfop = abas->Controle<TDBEdit>("DBEdit21");
    Type(cfop, "1352");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("DESC_NATUREZA_DE")->AsString(), "FRETE DENTRO DO ESTADO");
    Type(abas->Controle<TDBEdit>("DBEdit22"), "9999");
    Sai();
    EXPECT_TRUE(MainTable->FieldByName("DESC_NATUREZA_FE")->IsNull());
    EXPECT_EQ(ui->messages.Count(), 0);

    // A supplier of an inactive entity: the error, the focus stays; an active one is accepted.
    MostraPagina("Frete|Entradas - CTRC|Notas de Entrada");
    auto *fornecedor = abas->Controle<TDBEdit>("DBEdit33");
    Type(fornecedor, "701");
    Sai();
    // No message had been shown up to here, so the count of 1 belongs to this refusal, and Last()
    // is sure to have an entry.
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Type, mtError);
    EXPECT_EQ(ui->messages.Last().Text, "Atenção! Esse Fornecedor Nota/Título encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    EXPECT_EQ(form->FocusedControl(), fornecedor);
    fornecedor->SetText("");
    Type(fornecedor, "700");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("DESC_FORNECEDOR_TITULO_FRETE")->AsString(), "RODOSUL");

    // No local company: the title's own company is announced; a code is described.
    MostraPagina("Frete|Entradas - CTRC|Títulos a Pagar");
    auto *local = abas->Controle<TDBEdit>("DBEdit35");
    Type(local, "77");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("EMPRESA_LOCAL")->AsString(), "FILIAL LOCAL");
    // Leaving with a valid code moved the focus on, so the edit is entered again to make its exit
    // check run on the empty text.
    Focus(local);
    local->SetText("");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("EMPRESA_LOCAL")->AsString(), "A Empresa Local será a mesma do título");

    // The travel category is typed by its code and stored by its id.
    MostraPagina("Frete|Fechamento Frete de Venda");
    // The user types the code ENT and the saved row holds the id 80, checked at the end.
    Type(abas->Controle<TDBEdit>("DBEdit36"), "ENT");
    Sai();
    EXPECT_EQ(MainTable->FieldByName("DESC_CATEGORIA_VIAGEM")->AsString(), "ENTREGA");
    Grava();
    EXPECT_EQ(valor("cfop_frete_de"), "1352");
    EXPECT_EQ(valor("fornecedor_titulo_frete"), "700");
    EXPECT_EQ(valor("id_categoria_viagem"), "80");
}

TEST_F(Abas, FreightExpensesTakeCreditTypesOnlyAndTheDeliveryFeeSwitchClearsItsExpense)
{
    exec("INSERT INTO mirvo_fro.tipo_despesa (sequencial_tipo_despesa, codigo_despesa, descricao, tipo_despesa)"
         " VALUES (92, 'TXE', 'TAXA ENTREGA', 'C')");
    MostraPagina("Frete|Fechamento Frete de Venda");
    // The cases separate two reasons for refusal on the same edit: DEB exists but is not a credit
    // type, while NAO is not registered at all. The delivery fee has its own wording for the
    // unregistered case.
    const struct {
        const char *edit, *codigo, *mensagem;
    } recusas[] = {
        {"edtDespesaDescarga", "DEB", "Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito."},
        {"edtDespesaDescarga", "NAO", "Tipo Despesa inválido ou não cadastrado."},
        {"edtDespesaTaxaEntrega", "NAO", "Tipo Despesa Taxa Entrega inválido ou não cadastrado."},
    };
    auto *porSetor = abas->Controle<TDBCheckBox>("cbTaxaEntregaSetor");
    // The fee edit can be used just while this switch is on. It is clicked after looking at its
    // state, because a blind click would turn it off if the record already had it on.
    if (!porSetor->Checked())
        Click(porSetor);
    for (const auto &r : recusas) {
        Digita(QString::fromUtf8(r.edit), QString::fromUtf8(r.codigo));
        EXPECT_EQ(ui->messages.Last().Text, QString::fromUtf8(r.mensagem)) << r.edit << " " << r.codigo;
        EXPECT_EQ(form->FocusedControl(), abas->Controle<TDBEdit>(r.edit));
        // A refusal returns the focus to the edit, so each round ends by emptying it. The next
        // round then starts from an edit that can be left.
        Digita(QString::fromUtf8(r.edit), QString());
    }
    EXPECT_TRUE(MainTable->FieldByName("SEQUENCIAL_TIPO_DESPESA_DESCAR")->IsNull());

    auto *taxa = abas->Controle<TDBEdit>("edtDespesaTaxaEntrega");
    Digita("edtDespesaTaxaEntrega", "TXE");
    EXPECT_EQ(MainTable->FieldByName("DESCRICAO_DESPESA_TAXA_ENTREGA")->AsString(), "TAXA ENTREGA");
    EXPECT_EQ(MainTable->FieldByName("DESPESA_TAXA_ENTREGA")->AsInteger(), 92);

    // Switching the per-sector fee off empties the expense and locks its edit.
    Click(porSetor);
    EXPECT_TRUE(taxa->ReadOnly());
    EXPECT_FALSE(abas->Controle<TSpeedButton>("btnDespesaTaxaEntrega")->Enabled());
    for (const char *c : {"DESPESA_TAXA_ENTREGA", "CODIGO_DESPESA_TAXA_ENTREGA", "DESCRICAO_DESPESA_TAXA_ENTREGA"})
        EXPECT_TRUE(MainTable->FieldByName(c)->IsNull()) << c;
    Grava();
    EXPECT_EQ(valor("taxa_entrega_setor"), "0");
    // A null column is read back as an empty string, so this says that no expense is stored.
    EXPECT_EQ(valor("despesa_taxa_entrega"), "");
}

TEST_F(Abas, CteInstructionAndEmitterReportUnknownCodesAndStoreTheEmittersEntity)
{
    // Every carrier is marked as issuing freight bills, so 99 fails below for being unknown, while
    // 11 is found and then refused as inactive. Instruction 32 has a different campo_modificacao
    // from the abatement instruction 30, which this field does not take.
    exec(R"(
        INSERT INTO mirvo_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao)
             VALUES (32, 'DESCONTO NO TITULO', 'D');
        UPDATE mirvo_ven.entidade SET codigo_entidade = id_entidade, nome = descricao WHERE id_entidade IN (10, 11);
        UPDATE mirvo_ven.transportadora SET gerar_conhecimento_transporte = 1;
    )");
    MostraPagina("Frete|CT-e");
    // An instruction of another kind: reported, description emptied, focus back in the edit.
    Digita("edtInstCobranca", "30");
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Text, "Instrução de Cobrança inválida ou não cadastrada.");
    EXPECT_TRUE(MainTable->FieldByName("DESC_INSTRUCAO_COBRANCA")->IsNull());
    Digita("edtInstCobranca", "32");
    EXPECT_EQ(MainTable->FieldByName("DESC_INSTRUCAO_COBRANCA")->AsString(), "DESCONTO NO TITULO");

    // An emitter that is no freight-bill carrier is not kept; an inactive one is refused.
    Digita("edtEmitente", "99");
    EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("ATENÇÃO! Emitente não localizado, por favor verifique!"));
    EXPECT_TRUE(MainTable->FieldByName("EMITENTE_ID_ENTIDADE")->IsNull());
    Digita("edtEmitente", "11");
    EXPECT_EQ(ui->messages.Last().Type, mtError);
    EXPECT_EQ(ui->messages.Last().Text, "Atenção! Esse Emitente (Guia Frete) encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    EXPECT_EQ(form->FocusedControl(), abas->Controle<TDBEdit>("edtEmitente"));
    Digita("edtEmitente", "10");
    EXPECT_EQ(MainTable->FieldByName("RAZAO_EMITENTE")->AsString(), "ATIVA");
    Grava();
    // The column stores the emitter's id_entidade. The seed data made codigo_entidade equal to it,
    // so the typed 10 and the stored 10 are the same number here.
    EXPECT_EQ(valor("emitente_id_entidade"), "10");
    EXPECT_EQ(valor("codigo_instrucao_cobranca"), "32");
}

TEST_F(Abas, FreightClosingAtBillingDrivesTheRetentionWhichTakesOutgoingNaturesOnly)
{
    exec("INSERT INTO mirvo_mat.natureza_operacao (codigo_natureza_operacao, nome, operacao)"
         " VALUES (1352, 'Frete de entrada', 'E'), (5352, 'Frete de saída', 'S')");
    TDataSet *reg = MainTable;
    // The values are written straight into the record instead of being clicked, which imitates a
    // row that was saved with everything on.
    TConstrutorAbas::Grava(reg, "FECHAMENTO_FRETE_FATURAMENTO", 1);
    TConstrutorAbas::Grava(reg, "CALCULA_FRETE_AUTOMATICO", 1);
    TConstrutorAbas::Grava(reg, "RETENCAO_ICMS_FRETE", 1);
    TConstrutorAbas::Grava(reg, "RETENCAO_ICMS_FRETE_ALIQUOTA", 12);
    // Shown with the retention on: the stored rate stays and the edits are writable.
    abas::FechamentoFreteFaturamento(*abas, true);
    abas::RetencaoIcmsFrete(*abas, true);
    EXPECT_EQ(MainTable->FieldByName("RETENCAO_ICMS_FRETE_ALIQUOTA")->AsInteger(), 12);
    EXPECT_FALSE(abas->Controle<TDBEdit>("edtCFOPICMSFrete")->ReadOnly());

    // An incoming nature is refused and emptied; an outgoing one is described in upper case.
    MostraPagina("Faturamento|Frete|Geral");
    // The two natures differ in operacao, E for 1352 and S for 5352, and the field takes the
    // second kind. The name is stored in mixed case and shown in upper case, including the
    // accented letter.
    Digita("edtCFOPICMSFrete", "1352");
    EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("Natureza de Operação de Saída informada não foi encontrada!"));
    EXPECT_EQ(ui->messages.Last().Type, mtError);
    EXPECT_TRUE(MainTable->FieldByName("RETENCAO_ICMS_FRETE_CFOP")->IsNull());
    Digita("edtCFOPICMSFrete", "5352");
    EXPECT_EQ(MainTable->FieldByName("RETENCAO_ICMS_FRETE_CFOP_DESC")->AsString(), QStringLiteral("FRETE DE SAÍDA"));

    // Closing switched off: calculation and retention off, rate and nature emptied.
    Click(abas->Controle<TDBCheckBox>("DBCheckBox37"));
    EXPECT_FALSE(abas->Controle<TControl>("chkRetencaoICMSFrete")->Enabled());
    EXPECT_FALSE(abas->Controle<TControl>("cbCalculaFreteAutomatico")->Enabled());
    EXPECT_TRUE(abas->Controle<TDBEdit>("edtAliquotaICMSFrete")->ReadOnly());
    for (const char *c : {"RETENCAO_ICMS_FRETE_ALIQUOTA", "RETENCAO_ICMS_FRETE_CFOP", "RETENCAO_ICMS_FRETE_CFOP_DESC"})
        EXPECT_TRUE(MainTable->FieldByName(c)->IsNull()) << c;

    // Back on: nothing comes back; switching the retention on starts the rate at zero.
    Click(abas->Controle<TDBCheckBox>("DBCheckBox37"));
    EXPECT_FALSE(abas->Controle<TDBCheckBox>("chkRetencaoICMSFrete")->Checked());
    Click(abas->Controle<TDBCheckBox>("chkRetencaoICMSFrete"));
    // The text "0" is compared rather than a number because the column was null a moment ago, and
    // reading a null as an integer would not tell the two apart.
    EXPECT_EQ(MainTable->FieldByName("RETENCAO_ICMS_FRETE_ALIQUOTA")->AsString(), "0");
    Grava();
    EXPECT_EQ(valor("fechamento_frete_faturamento"), "1");
    // The automatic calculation began as 1 and is saved as 0: switching the closing off and on
    // again does not restore it, and the user has to choose it anew.
    EXPECT_EQ(valor("calcula_frete_automatico"), "0");
    EXPECT_EQ(valor("retencao_icms_frete"), "1");
    EXPECT_EQ(valor("retencao_icms_frete_cfop"), "");
}

}  // namespace
