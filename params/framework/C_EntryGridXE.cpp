/*
 * Builds the common frame of a list form: toolbar, main table, company lookup and popup menu,
 * wired together. The queries are created here but not opened, and MainTable gets no SQL. Novo,
 * Altera, Exclui, Imprime and Sair in the menu click their buttons, so an action is bound once, on
 * the button. Each opening, post or delete of MainTable runs AtualizaBotoes, which enables buttons
 * by whether rows exist and copies that to the menu. FormCreate shows the filter items only when
 * LocalizaFiltro reports success.
 */
#include "C_EntryGridXE.h"

#include "C_Single_FormXE.h"
#include "U_Global_Library.h"

TCF_EntryGridXE::TCF_EntryGridXE(TComponent *AOwner) : TCF_Global_FormXE(AOwner)
{
    btnNovo = CriaBotao(this, ToolBar1, QStringLiteral("btnNovo"), QStringLiteral("&Novo"),
                        QStringLiteral("Inserir um registro"));
    btnAltera = CriaBotao(this, ToolBar1, QStringLiteral("btnAltera"), QStringLiteral("&Altera"),
                          QStringLiteral("Alterar o registro"));
    btnExclui = CriaBotao(this, ToolBar1, QStringLiteral("btnExclui"), QStringLiteral("&Exclui"),
                          QStringLiteral("Excluir o registro"));
    btnLocaliza = CriaBotao(this, ToolBar1, QStringLiteral("btnLocaliza"),
                            QStringLiteral("&Localiza"), QStringLiteral("Localizar registros"));
    btnPesquisa = CriaBotao(this, ToolBar1, QStringLiteral("btnPesquisa"),
                            QStringLiteral("&Pesquisa"), QStringLiteral("Pesquisar"));
    btnFiltro = CriaBotao(this, ToolBar1, QStringLiteral("btnFiltro"), QStringLiteral("&Filtro"),
                          QStringLiteral("Filtrar os registros"));
    btnImprime = CriaBotao(this, ToolBar1, QStringLiteral("btnImprime"),
                           QStringLiteral("&Imprime"),
                           QStringLiteral("Imprime relatório de conferência"));
    btnSair = CriaBotao(this, ToolBar1, QStringLiteral("btnSair"), QStringLiteral("&Sair"),
                        QStringLiteral("Fechar a janela"));

    MainTable = new TFDQuery(this);
    MainTable->setObjectName(QStringLiteral("MainTable"));
    // Without Global_Library the form can still be built, but this constructor then gives its
    // queries no connection.
    if (Global_Library)
        MainTable->SetConnection(Global_Library->DBXConnection);
    dsMainTable = new TDataSource(this);
    dsMainTable->setObjectName(QStringLiteral("dsMainTable"));
    dsMainTable->SetDataSet(MainTable);

    qryEmpresa = new TFDQuery(this);
    qryEmpresa->setObjectName(QStringLiteral("qryEmpresa"));
    if (Global_Library)
        qryEmpresa->SetConnection(Global_Library->DBXConnection);
    // Lists just the companies for which PERMISSAO_EMPRESA returns 1. ORDER BY 3 means the third
    // selected item, the composed text, so reordering the select list would change the sort. Code
    // 1 gives "( 01) " followed by the name, because TO_CHAR keeps a place for the sign; the zero
    // padding keeps codes up to 99 in numeric order.
    qryEmpresa->SetSQL({
        QStringLiteral("SELECT CODIGO_EMPRESA, UF,"),
        QStringLiteral("       '(' || TO_CHAR(CODIGO_EMPRESA, '00') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL,"),
        QStringLiteral("       RAZAO_SOCIAL DESC_EMPRESA_FATURAMENTO, NOME_FANTASIA"),
        QStringLiteral("  FROM MIRVO_FIS.EMPRESA"),
        QStringLiteral(" WHERE MIRVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"),
        QStringLiteral(" ORDER BY 3"),
    });
    dsEmpresa = new TDataSource(this);
    dsEmpresa->setObjectName(QStringLiteral("dsEmpresa"));
    dsEmpresa->SetDataSet(qryEmpresa);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Novo1 = PopupMenu1->AddItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"), QStringLiteral("Ins"));
    Altera1 = PopupMenu1->AddItem(QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                                  QStringLiteral("Alt+Enter"));
    Exclui1 = PopupMenu1->AddItem(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                                  QStringLiteral("Ctrl+Del"));
    Localizar1 = PopupMenu1->AddItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                                     QStringLiteral("F9"));
    LimparFiltro1 = PopupMenu1->AddItem(QStringLiteral("LimparFiltro1"),
                                        QStringLiteral("Limpar Filtro"), QStringLiteral("F10"));
    Imprime1 = PopupMenu1->AddItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                                   QStringLiteral("Ctrl+P"));
    Sair1 = PopupMenu1->AddItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                                QStringLiteral("Ctrl+F4"));
    SetPopupMenu(PopupMenu1);

    // The menu items act through their buttons, whatever a descendant binds to these.
    Novo1->OnClick = [this](TObject *) { btnNovo->Click(); };
    Altera1->OnClick = [this](TObject *) { btnAltera->Click(); };
    Exclui1->OnClick = [this](TObject *) { btnExclui->Click(); };
    Imprime1->OnClick = [this](TObject *) { btnImprime->Click(); };
    Sair1->OnClick = [this](TObject *) { btnSair->Click(); };

    OnCreate = Handler(&TCF_EntryGridXE::FormCreate);
    btnSair->OnClick = Handler(&TCF_EntryGridXE::btnSairClick);
    // These handlers capture this, which is why the destructor detaches them.
    MainTable->AfterOpen = [this](TDataSet *ds) { MainTableAfterOpen(ds); };
    MainTable->AfterPost = [this](TDataSet *ds) { MainTableAfterPost(ds); };
    MainTable->AfterDelete = [this](TDataSet *ds) { MainTableAfterDelete(ds); };
}

// The table is owned by the form and is still alive at this point, so its events are cleared here:
// one fired later in the teardown would call into a form already partly destroyed.
TCF_EntryGridXE::~TCF_EntryGridXE()
{
    MainTable->AfterOpen = nullptr;
    MainTable->AfterPost = nullptr;
    MainTable->AfterDelete = nullptr;
}

// Hands both menu items to LigaFiltroXE; the result tells FormCreate whether to show them.
bool TCF_EntryGridXE::LocalizaFiltro()
{
    return LigaFiltroXE(this, Localizar1, LimparFiltro1);
}

void TCF_EntryGridXE::FormCreate(TObject *)
{
    const bool achou = LocalizaFiltro();
    Localizar1->SetVisible(achou);
    // Clearing a filter is useful only where one can be set, so this item follows the first.
    LimparFiltro1->SetVisible(Localizar1->Visible());
}

void TCF_EntryGridXE::btnSairClick(TObject *)
{
    Close();
}

// At these three events the table can pass between empty and non-empty: posting the first row
// turns Altera, Exclui and Imprime on, and deleting the last one turns them off.
void TCF_EntryGridXE::MainTableAfterOpen(TDataSet *) { AtualizaBotoes(); }
void TCF_EntryGridXE::MainTableAfterPost(TDataSet *) { AtualizaBotoes(); }
void TCF_EntryGridXE::MainTableAfterDelete(TDataSet *) { AtualizaBotoes(); }

void TCF_EntryGridXE::AtualizaBotoes()
{
    // Novo does not depend on rows, since an empty table must still accept its first one.
    btnNovo->SetEnabled(true);
    // A closed table counts as having no rows, and IsEmpty is not asked of it.
    const bool temLinhas = MainTable->Active() && !MainTable->IsEmpty();
    // A hidden button keeps the enabled state it had, and its menu item below copies that state.
    for (TSpeedButton *b : {btnAltera, btnExclui, btnImprime})
        if (b->Visible())
            b->SetEnabled(temLinhas);
    // The menu is updated last, once the buttons have their final state, so each of these four
    // items is enabled exactly when its button is.
    Novo1->SetEnabled(btnNovo->Enabled());
    Altera1->SetEnabled(btnAltera->Enabled());
    Exclui1->SetEnabled(btnExclui->Enabled());
    Imprime1->SetEnabled(btnImprime->Enabled());
}
