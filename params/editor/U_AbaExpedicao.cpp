/*
 * Builds and runs a parameter page from one table of rows: LinhasExpedicao describes the rows,
 * Constroi turns each into a label plus an editor bound to the record, and Layout places those
 * that are visible. A data link passes field changes to Mudou, whose rules hide rows, grey them or
 * write dependent columns, and such writes can set off further rules. Expansion, hiding and
 * greying are kept in maps keyed by row Id, which Layout and the getters read. The constructor
 * builds the page with its lists closed; Abre then opens them, and HabilitaDesabilitaSubNiveis
 * brings the rows into line with the stored values without writing to the record.
 */
#include "U_AbaExpedicao.h"

#include <db/field.h>
#include <db/query.h>

#include <U_Global_Library.h>

#include <QFont>

namespace {

// Height of a single-line row; kPasso - kAltura (26 - 22 = 4) is the gap Layout leaves below each
// row, whatever its height.
constexpr int kAltura = 22;
constexpr int kPasso = 26;
// Left edge shared by the editors; Layout ends the labels 8 pixels before it.
constexpr int kXEditor = 560;
constexpr int kLarguraEditor = 300;
// Width within which a radio group must fit to keep two columns, and its minimum width in Layout.
constexpr int kLarguraOpcoes = 360;

// Value a check box stores when ticked, with "0" for unticked. The rules test these columns with
// Inteiro(...) == 1, so changing it here alone would turn every rule off.
const QString kSim = QStringLiteral("1");

// A category has no column and gets no editor. It encloses the rows that follow it with a higher
// level, up to the next row whose level is equal or lower.
TLinhaExpedicao Cat(const QString &id, const QString &titulo, int nivel = 0)
{
    TLinhaExpedicao l;
    l.Id = id;
    l.Nivel = nivel;
    l.Tipo = TEditorLinha::Categoria;
    l.Titulo = titulo;
    return l;
}

// Also the base of the builders below, which call it and then replace Tipo, so a default added
// here reaches every row except categories.
TLinhaExpedicao Chave(const QString &id, const QString &titulo, const QString &coluna, int nivel = 1)
{
    TLinhaExpedicao l;
    l.Id = id;
    l.Nivel = nivel;
    l.Tipo = TEditorLinha::Chave;
    l.Titulo = titulo;
    l.Coluna = coluna;
    return l;
}

// itens and valores are paired by position: the caption at index i stores the code at index i, so
// both lists need the same length and order.
TLinhaExpedicao Opcoes(const QString &id, const QString &titulo, const QString &coluna, const QStringList &itens,
                       const QStringList &valores, int nivel = 1)
{
    TLinhaExpedicao l = Chave(id, titulo, coluna, nivel);
    l.Tipo = TEditorLinha::Opcoes;
    l.Itens = itens;
    l.Valores = valores;
    return l;
}

// formato is the display format that Abre sets on the field itself; when empty, the field keeps
// the format it already has.
TLinhaExpedicao Numero(const QString &id, const QString &titulo, const QString &coluna, const QString &formato = QString(),
                       int nivel = 1)
{
    TLinhaExpedicao l = Chave(id, titulo, coluna, nivel);
    l.Tipo = TEditorLinha::Numero;
    l.Formato = formato;
    return l;
}

TLinhaExpedicao Texto(const QString &id, const QString &titulo, const QString &coluna, int nivel = 1)
{
    TLinhaExpedicao l = Chave(id, titulo, coluna, nivel);
    l.Tipo = TEditorLinha::Texto;
    return l;
}

// lista is a key of SqlListas, not SQL. Rows that give the same key share one query.
TLinhaExpedicao Lista(const QString &id, const QString &titulo, const QString &coluna, const QString &lista, int nivel = 1)
{
    TLinhaExpedicao l = Chave(id, titulo, coluna, nivel);
    l.Tipo = TEditorLinha::Lista;
    l.Lista = lista;
    return l;
}

// A button row has no column, since its text comes from AtualizaTextos and not from the record.
// Formato, otherwise a number format, carries the button's hint here.
TLinhaExpedicao Botao(const QString &id, const QString &titulo, const QString &dica, int nivel = 1)
{
    TLinhaExpedicao l = Chave(id, titulo, QString(), nivel);
    l.Tipo = TEditorLinha::Botao;
    l.Formato = dica;
    return l;
}

// Display formats with a thousands separator. kPct shows two decimals; kKg shows three and has a
// second section for negative values, so the minus sign stays in front of the grouped number.
const QString kPct = QStringLiteral(",0.00");
const QString kKg = QStringLiteral(",0.000;-,0.000");

// The drop-down lists: code, description (and a third column where the list has one).
const QHash<QString, QString> &SqlListas()
{
    // Each query must return CODIGO and DESCRICAO, because Constroi sets those names as the key
    // and list fields of every lookup box. "novos" is "layouts" narrowed to the rows with
    // NOVO_LAYOUT = 1.
    static const QHash<QString, QString> s{
        {QStringLiteral("layouts"), QStringLiteral("SELECT ID_LAYOUT_EXP CODIGO, DESCRICAO FROM MIRVO_VEN.LAYOUT_EXP WHERE ATIVO = 1 ORDER BY DESCRICAO")},
        {QStringLiteral("novos"), QStringLiteral("SELECT ID_LAYOUT_EXP CODIGO, DESCRICAO FROM MIRVO_VEN.LAYOUT_EXP WHERE ATIVO = 1 AND NOVO_LAYOUT = 1 ORDER BY DESCRICAO")},
        {QStringLiteral("autotextos"), QStringLiteral("SELECT ID_AUTO_TEXTO CODIGO, NOME DESCRICAO, ASSUNTO FROM MIRVO.AUTO_TEXTO WHERE ID_PROCESSO_NOTIFICACAO = 5 ORDER BY ID_AUTO_TEXTO")},
        {QStringLiteral("movimentos"), QStringLiteral("SELECT CODIGO_TIPO_MOVIMENTACAO CODIGO, DESCRICAO, OPERACAO FROM MIRVO_MAT.TIPO_MOVIMENTACAO WHERE OPERACAO = 'E' ORDER BY DESCRICAO")},
        {QStringLiteral("camaras"), QStringLiteral("SELECT ID_CAMARA CODIGO, DESCRICAO FROM MIRVO_MAT.CAMARA WHERE ATIVO = 1 ORDER BY DESCRICAO")},
    };
    return s;
}

}  // namespace

// The order here is the order on screen, and the levels alone define the nesting. AutoTextoTara
// (3) lies in CatDivergenciaTara (2), CatEmail (1) and CatControleLogistica (0), so collapsing any
// of the three hides it. A row indented below a check box, such as LimiteDiasEntrega, does not
// collapse with it, as only categories enclose rows. Ids must be unique: they key the control
// maps, form the control names and are quoted in the rules of Mudou and
// HabilitaDesabilitaSubNiveis.
std::vector<TLinhaExpedicao> LinhasExpedicao()
{
    const QStringList sn{QStringLiteral("Sim"), QStringLiteral("Não")};
    return {
        Cat(QStringLiteral("CatTipoExpedicao"), QStringLiteral("Tipo Expedição")),
        Opcoes(QStringLiteral("TipoExpedicao"), QStringLiteral("Tipo Expedição"), QStringLiteral("TIPO_EXPEDICAO"),
               {QStringLiteral("Leitor"), QStringLiteral("Balança")}, {QStringLiteral("L"), QStringLiteral("B")}),
        Chave(QStringLiteral("UtilizaEtiquetaRast"), QStringLiteral("Utiliza Etiqueta Rastreabilidade"), QStringLiteral("UTILIZA_ETIQUETA_RAST")),
        Cat(QStringLiteral("CatTipoBalanca"), QStringLiteral("Tipo Balança")),
        Opcoes(QStringLiteral("TipoBalanca"), QStringLiteral("Tipo Balança"), QStringLiteral("TIPO_BALANCA_EXPEDICAO"),
               {QStringLiteral("Líder"), QStringLiteral("Toledo")}, {QStringLiteral("L"), QStringLiteral("T")}),
        Cat(QStringLiteral("CatExecucaoFechamento"), QStringLiteral("Execução Fechamento")),
        Opcoes(QStringLiteral("FechamentoExpedicao"), QStringLiteral("Execução Fechamento"), QStringLiteral("FECHAMENTO_EXPEDICAO"),
               {QStringLiteral("Expedição"), QStringLiteral("Faturamento")}, {QStringLiteral("E"), QStringLiteral("F")}),
        Chave(QStringLiteral("UtilizaControleCsn"), QStringLiteral("Utiliza Controle de Certificado"), QStringLiteral("UTILIZA_CONTROLE_CSN")),
        Cat(QStringLiteral("CatOutros"), QStringLiteral("Outros")),
        Chave(QStringLiteral("ImpressaoEtiquetaAutomatico"), QStringLiteral("Imprime Etiqueta Automático"), QStringLiteral("IMPRESSAO_ETIQUETA_AUTOMATICO")),
        Chave(QStringLiteral("ExibeOpcaoNaoAceita"), QStringLiteral("Exibe Opção \"Não Aceita o Produto e Encerra\", nas Mensagens de Peso fora do limite"),
              QStringLiteral("EXIBE_OPCAO_NAO_ACEITA_ENCERRA")),
        Chave(QStringLiteral("ImprimePesoBrutoRomaneio"), QStringLiteral("Imprime o Peso Bruto no Romaneio de Expedição"), QStringLiteral("IMPRIME_PESO_BRUTO_ROMANEIO")),
        Chave(QStringLiteral("SolicitaPlacaExpedicao"), QStringLiteral("Solicita Placa do Caminhão na Expedição"), QStringLiteral("SOLICITA_PLACA_EXPEDICAO")),
        Chave(QStringLiteral("TravaDataValidade"), QStringLiteral("Bloqueia Expedição de Produtos com Data Validade inferior ao prazo de entrega"),
              QStringLiteral("TRAVA_DATA_VALIDADE_EXPEDICAO")),
        Numero(QStringLiteral("LimiteDiasEntrega"), QStringLiteral("A partir de quantos dias:  "), QStringLiteral("LIMITE_DIAS_ENTREGA"), QStringLiteral("0"), 2),
        Chave(QStringLiteral("ExpedeProdutoTerceiro"), QStringLiteral("Expede Produto de Terceiro"), QStringLiteral("EXPEDE_PRODUTO_TERCEIRO")),
        Chave(QStringLiteral("ValidarDataProducao"), QStringLiteral("Validar Data Produção"), QStringLiteral("UTILIZA_DATA_PRODUCAO_RECEPCAO")),
        Chave(QStringLiteral("DesabEstabilizacao"), QStringLiteral("Desabilitar Estabilização Balança na Pesagem  Manual"), QStringLiteral("DESAB_ESTABILIZACAO_PESAGEM")),
        Chave(QStringLiteral("ImprimirDataAbate"), QStringLiteral("Imprimir Data de Abate na Expedição"), QStringLiteral("IMPRIMIR_DATA_ABATE_ETIQUETA")),
        Chave(QStringLiteral("ValidarSexoProduto"), QStringLiteral("Validar Sexo do Produto com Etiqueta da Rastreabilidade"), QStringLiteral("VALIDAR_SEXO_PRODUTO_EXPEDICAO")),
        Chave(QStringLiteral("SolicitaDataAbate"), QStringLiteral("Informar Data Abate na Expedição por Balança"), QStringLiteral("SOLICITA_DATA_ABATE")),
        Chave(QStringLiteral("ManterMarcadoF4"), QStringLiteral("Manter Marcado \"F4 - Leitura Etiqueta\" na Expedição após cada Pesagem"), QStringLiteral("MANTER_MARCADO_F4_EXPEDICAO")),
        Chave(QStringLiteral("ExibeProdExpedicao"), QStringLiteral("Imprimir os Itens da Composição no Relatório de Conferência Expedição"), QStringLiteral("EXIBE_PROD_EXPEDICAO")),
        Chave(QStringLiteral("ExibeProdPai"), QStringLiteral("Imprimir itens \"Pai\" da composição no Mapa Entrega/Comprovante Entrega"), QStringLiteral("EXIBE_PROD_PAI_COMPOSICAO")),
        Chave(QStringLiteral("RevalidarPedidoMinimo"), QStringLiteral("Revalidar Valor Pedido Mínimo no Encerramento da Expedição"), QStringLiteral("REVALIDAR_VALOR_PEDIDO_MIN_EXP")),
        Chave(QStringLiteral("ExpedicaoManualSimplificada"), QStringLiteral("Ativar o processo simplificado de expedição manual no faturamento"),
              QStringLiteral("EXPEDICAO_MANUAL_SIMPLIFICADA")),
        Cat(QStringLiteral("CatPeso"), QStringLiteral("Peso")),
        Numero(QStringLiteral("PesoMinimo"), QStringLiteral("Mínimo (%)"), QStringLiteral("PESO_MINIMO_EXPEDICAO"), kPct),
        Numero(QStringLiteral("PesoMaximo"), QStringLiteral("Máximo (%)"), QStringLiteral("PESO_MAXIMO_EXPEDICAO"), kPct),
        Numero(QStringLiteral("PesoLimite"), QStringLiteral("Limite (%)"), QStringLiteral("PESO_LIMITE_EXPEDICAO"), kPct),
        Cat(QStringLiteral("CatEtiquetaCliente"), QStringLiteral("Imprimir Etiqueta de Identificação do Cliente a cada caixa Expedida")),
        Opcoes(QStringLiteral("ImprimeEtqCliente"), QStringLiteral("Forma de Impressão"), QStringLiteral("IMPRIME_ETQ_CLIENTE_EXPEDICAO"),
               {QStringLiteral("Não Imprime"), QStringLiteral("Conforme Cadastro do Produto"), QStringLiteral("Conforme Opção do Usuário (Manual)")},
               {QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("U")}),
        Lista(QStringLiteral("LayoutEtqCliente"), QStringLiteral("Layout Etiqueta"), QStringLiteral("LAYOUT_ETQ_CLIENTE_EXPEDICAO"), QStringLiteral("layouts")),
        Chave(QStringLiteral("UtilizaLayoutCarneOsso"), QStringLiteral("Utiliza Layout Específico para Carne com Osso"), QStringLiteral("UTILIZA_LAYOUT_CARNE_OSSO_EXP")),
        Lista(QStringLiteral("LayoutCarneOsso"), QStringLiteral("Layout Etiqueta"), QStringLiteral("LAYOUT_CLIENTE_CARNE_OSSO"), QStringLiteral("layouts"), 2),
        Cat(QStringLiteral("CatControleLogistica"), QStringLiteral("Controle Logística")),
        Cat(QStringLiteral("CatEmail"), QStringLiteral("E-mail"), 1),
        Cat(QStringLiteral("CatDivergenciaTara"), QStringLiteral("Divergência de Tara"), 2),
        Lista(QStringLiteral("AutoTextoTara"), QStringLiteral("Auto Texto"), QStringLiteral("ID_AUTO_TEXTO_TARA_LOGISTICA"), QStringLiteral("autotextos"), 3),
        Texto(QStringLiteral("EmailDestTara"), QStringLiteral("Destinatário"), QStringLiteral("EMAIL_DEST_TARA_LOGISTICA"), 3),
        Cat(QStringLiteral("CatCapacidadeExcedida"), QStringLiteral("Capacidade Excedida"), 2),
        Lista(QStringLiteral("AutoTextoExped"), QStringLiteral("Auto Texto"), QStringLiteral("ID_AUTO_TEXTO_EXPED_LOGISTICA"), QStringLiteral("autotextos"), 3),
        Texto(QStringLiteral("EmailDestExped"), QStringLiteral("Destinatário"), QStringLiteral("EMAIL_DEST_EXPED_LOGISTICA"), 3),
        Cat(QStringLiteral("CatFifo"), QStringLiteral("Controle FIFO/ FEFO"), 1),
        Numero(QStringLiteral("DiasAlertaPeps"), QStringLiteral("Quantidade dias Alerta"), QStringLiteral("DIAS_ALERTA_PEPS"), QStringLiteral("0"), 2),
        Numero(QStringLiteral("DiasBloqueioPeps"), QStringLiteral("Quantidade dias Bloqueio"), QStringLiteral("DIAS_BLOQUEIO_PEPS"), QStringLiteral("0"), 2),
        Chave(QStringLiteral("IncluirDevolucaoPeps"), QStringLiteral("Considerar caixas de devoluções no controle"), QStringLiteral("INCLUIR_DEVOLUCAO_PEPS"), 2),
        Cat(QStringLiteral("CatArmazenagem"), QStringLiteral("Armazenagem Terceiros")),
        Lista(QStringLiteral("TipoMovArmazenagem"), QStringLiteral("Mov. Entrada Estoque Armazem"), QStringLiteral("TIPO_MOV_ARMAZENAGEM"), QStringLiteral("movimentos")),
        Chave(QStringLiteral("UtilizaRemessaArmazenagem"), QStringLiteral("Remessa Armazenagem Central Logística"), QStringLiteral("UTILIZA_REMESSA_ARMAZENAGEM")),
        Texto(QStringLiteral("DiretorioArmazenagem"), QStringLiteral("Diretório Padrão Troca Arquivos"), QStringLiteral("DIRETORIO_ARQUIVO_ARMAZENAGEM"), 2),
        Lista(QStringLiteral("TipoMovDevArmazem"), QStringLiteral("Mov. Devolução Estoque Armazenagem"), QStringLiteral("TIPO_MOV_DEV_ARMAZEM"), QStringLiteral("movimentos"), 2),
        Cat(QStringLiteral("CatBalancao"), QStringLiteral("Controle Balanção")),
        Cat(QStringLiteral("CatBalancaoCarregamento"), QStringLiteral("Balanção X Carregamento"), 1),
        Numero(QStringLiteral("PesoMinimoBalancao"), QStringLiteral("Limite Peso Menor (Kg)"), QStringLiteral("PESO_MINIMO_BALANCAO"), kKg, 2),
        Numero(QStringLiteral("PesoMaximoBalancao"), QStringLiteral("Limite Peso Maior (Kg)"), QStringLiteral("PESO_MAXIMO_BALANCAO"), kKg, 2),
        Numero(QStringLiteral("TaraMaximaBalancao"), QStringLiteral("Limite Tara Maior (Kg)"), QStringLiteral("TARA_MAXIMA_BALANCAO"), kKg, 2),
        Numero(QStringLiteral("TaraMinimaBalancao"), QStringLiteral("Limite Tara Menor (Kg)"), QStringLiteral("TARA_MINIMA_BALANCAO"), kKg, 2),
        Numero(QStringLiteral("PesoMedioPallet"), QStringLiteral("Peso Médio Pallet (Kg)"), QStringLiteral("PESO_MEDIO_PALLET"), kKg, 2),
        Numero(QStringLiteral("PesoMedioGancho"), QStringLiteral("Peso Médio Gancho (Kg)"), QStringLiteral("PESO_MEDIO_GANCHO"), kKg, 2),
        Cat(QStringLiteral("CatBalancaoDiversos"), QStringLiteral("Diversos"), 1),
        Numero(QStringLiteral("ToleranciaTara"), QStringLiteral("Tolerância Tara (%)"), QStringLiteral("PERCENTUAL_TOLERANCIA_TARA"), kPct, 2),
        Numero(QStringLiteral("ToleranciaCarga"), QStringLiteral("Tolerância Carga sobre Capacidade (%)"), QStringLiteral("PERCENTUAL_TOLERANCIA_CARGA"), kPct, 2),
        Chave(QStringLiteral("PesagemMultRomaneio"), QStringLiteral("Permite Selecionar a Pesagem em mais de um Romaneio"), QStringLiteral("PERMITE_PESAGEM_MULT_ROMANEIO"), 2),
        Cat(QStringLiteral("CatTendal"), QStringLiteral("Expedição Tendal")),
        Chave(QStringLiteral("ConfirmaPesoTendal"), QStringLiteral("Utilizar Confirmação de Peso na Expedição de Tendal"), QStringLiteral("CONFIRMA_PESO_EXPEDICAO_TENDAL")),
        Botao(QStringLiteral("Excecoes"), QStringLiteral("Exceções"), QStringLiteral("Incluir exeções"), 2),
        Cat(QStringLiteral("CatSeparacao"), QStringLiteral("Separação")),
        Cat(QStringLiteral("CatOrdemSeparacao"), QStringLiteral("Ordem Separação "), 1),
        Chave(QStringLiteral("UtilizaAreaSeparacao"), QStringLiteral("Utiliza Área de Separação"), QStringLiteral("UTILIZA_AREA_SEPARACAO"), 2),
        Lista(QStringLiteral("CamaraSeparacao"), QStringLiteral("Câmara"), QStringLiteral("ID_CAMARA_SEPARACAO"), QStringLiteral("camaras"), 3),
        Chave(QStringLiteral("DividirProcessoSeparacao"), QStringLiteral("Dividir Processo de Separação (Peso Fixo e Variável)"), QStringLiteral("DIVIDIR_PROCESSO_SEPARACAO"), 2),
        Chave(QStringLiteral("DividirSeparacaoGrupo"), QStringLiteral("Dividir processo por Grupo de Separação"), QStringLiteral("DIVIDIR_SEPARACAO_POR_GRUPO"), 2),
        Lista(QStringLiteral("LayoutEtqCarrinho"), QStringLiteral("Layout Etiqueta Carrinho"), QStringLiteral("ID_LAYOUT_ETQ_CARRINHO"), QStringLiteral("novos"), 2),
        Lista(QStringLiteral("LayoutEtqClienteSeparacao"), QStringLiteral("Layout Etiqueta Cliente"), QStringLiteral("ID_LAYOUT_ETQ_CLIENTE"), QStringLiteral("novos"), 2),
        Opcoes(QStringLiteral("TamanhoEtiquetaLote"), QStringLiteral("Tamanho Carrinho (Peso Fixo)"), QStringLiteral("TIPO_TAMANHO_ETIQUETA_LOTE"),
               {QStringLiteral("Único"), QStringLiteral("A Cada")}, {QStringLiteral("0"), QStringLiteral("1")}, 2),
        Numero(QStringLiteral("QuantidadeItensEtqLote"), QStringLiteral("Quantidade (Ítens)"), QStringLiteral("QUANTIDADE_ITENS_ETQ_LOTE"), QStringLiteral("0"), 3),
        Opcoes(QStringLiteral("SeparacaoPorLote"), QStringLiteral("Separação de Produtos por Lote"), QStringLiteral("SEPARACAO_PRODUTOS_POR_LOTE"),
               {QStringLiteral("Somente codbar EAN"), QStringLiteral("Codbar EAN ou Manual"), QStringLiteral("Somente Manual")},
               {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}, 2),
        Opcoes(QStringLiteral("TamanhoCarrinho"), QStringLiteral("Tamanho Carrinho (Peso Variável)"), QStringLiteral("TIPO_TAMANHO_CARRINHO"),
               {QStringLiteral("Único"), QStringLiteral("A Cada")}, {QStringLiteral("0"), QStringLiteral("1")}, 2),
        Numero(QStringLiteral("QuantidadeItensCarrinho"), QStringLiteral("Quantidade (Ítens)"), QStringLiteral("QUANTIDADE_ITENS_CARRINHO"), QStringLiteral("0"), 3),
        Cat(QStringLiteral("CatEmbarque"), QStringLiteral("Embarque"), 1),
        Chave(QStringLiteral("UtilizaEtiquetaVeiculo"), QStringLiteral("Utiliza etiqueta de Identificação do Veículo"), QStringLiteral("UTILIZA_ETIQUETA_VEICULO"), 2),
        Lista(QStringLiteral("LayoutEtqCaminhao"), QStringLiteral("Layout Etiqueta"), QStringLiteral("ID_LAYOUT_ETQ_CAMINHAO"), QStringLiteral("novos"), 3),
        Opcoes(QStringLiteral("FormaConferenciaEmbarque"), QStringLiteral("Forma Conferência"), QStringLiteral("FORMA_CONFERENCIA_EMBARQUE"),
               {QStringLiteral("Contagem"), QStringLiteral("Leitura de Etiquetas")}, {QStringLiteral("0"), QStringLiteral("1")}, 2),
        Cat(QStringLiteral("CatEstacao"), QStringLiteral("Permissão por Estação de Trabalho")),
        Chave(QStringLiteral("PermissaoEstacao"), QStringLiteral("Utiliza Permissão por Estação de Trabalho"), QStringLiteral("PERMISSAO_ESTACAO_EXPEDICAO")),
        Botao(QStringLiteral("EstacoesCaixaria"), QStringLiteral("Estações de Trabalho Caixaria"), QStringLiteral("Incluir Estações de Trabalho")),
        Botao(QStringLiteral("EstacoesCarneOsso"), QStringLiteral("Estações de Trabalho Carne com Osso"), QStringLiteral("Incluir Estações de Trabalho")),
    };
}

// Every value change of the record reaches the rules (the bound editors hand their value to the
// record at once).
class TAbaExpedicao::Link : public TDataLink {
public:
    // Holds a plain pointer to the page, which owns this link and detaches it in its destructor.
    explicit Link(TAbaExpedicao *aba) : aba_(aba) {}

protected:
    void RecordChanged(TField *field) override
    {
        // A null field means the record changed as a whole, not one value. That is ignored here,
        // since the rules in Mudou may write to the record; after a change of record the states
        // come from HabilitaDesabilitaSubNiveis.
        if (field)
            aba_->Mudou(field);
    }

private:
    TAbaExpedicao *aba_;
};

// The controls are built before the link is attached, because Mudou uses entries of botoes_
// without testing them for null. Constroi ends in Layout, so aposLayout already runs once inside
// this constructor, before the caller holds the finished object.
TAbaExpedicao::TAbaExpedicao(TForm *editor, TWinControl *pagina, TDataSource *fonte, std::function<void()> aposLayout)
    : editor_(editor), pagina_(pagina), fonte_(fonte), aposLayout_(std::move(aposLayout)), linhas_(LinhasExpedicao())
{
    Constroi();
    link_ = std::make_unique<Link>(this);
    link_->SetDataSource(fonte_);
}

// Detaching the link first keeps a late field change from calling Mudou on an object being
// destroyed. The controls, queries and data sources were created with editor_ as owner and are not
// deleted here.
TAbaExpedicao::~TAbaExpedicao()
{
    if (link_)
        link_->SetDataSource(nullptr);
}

// Runs once. It creates every control, including those a rule will hide later, and stores them by
// row Id; positions and visibility are left to Layout, so later changes never recreate a control.
void TAbaExpedicao::Constroi()
{
    btExpandir = new TSpeedButton(editor_, pagina_);
    btExpandir->SetName(QStringLiteral("btExpandirItens"));
    btExpandir->SetCaption(QStringLiteral("Expandir Ítens"));
    btExpandir->OnClick = [this](TObject *) { ExpandeTudo(true); };
    btRetrair = new TSpeedButton(editor_, pagina_);
    btRetrair->SetName(QStringLiteral("btRetrairItens"));
    btRetrair->SetCaption(QStringLiteral("Retrair Ítens"));
    btRetrair->OnClick = [this](TObject *) { ExpandeTudo(false); };

    for (const TLinhaExpedicao &l : linhas_) {
        auto *rotulo = new TLabel(editor_, pagina_);
        rotulo->SetName(QStringLiteral("lb") + l.Id);
        rotulo->SetCaption(l.Tipo == TEditorLinha::Categoria ? QStringLiteral("▾ ") + l.Titulo : l.Titulo);
        rotulos_.insert(l.Id, rotulo);
        if (l.Tipo == TEditorLinha::Categoria) {
            QFont f = rotulo->font();
            f.setBold(true);
            rotulo->setFont(f);
            // Every category starts expanded, and only categories enter this map, which lets
            // ExpandeTudo flip all its entries blindly.
            expandidas_.insert(l.Id, true);
            // The state is looked up at the click and not captured, so the toggle stays right
            // after ExpandeTudo or FocaLinhaLayout has changed it. The Id is captured by value and
            // does not depend on the loop variable.
            rotulo->OnClick = [this, id = l.Id](TObject *) { Expande(id, !expandidas_.value(id)); };
            continue;
        }
        TWinControl *ed = nullptr;
        switch (l.Tipo) {
        case TEditorLinha::Chave: {
            auto *cb = new TDBCheckBox(editor_, pagina_);
            cb->SetCaption(QStringLiteral("Sim"));
            cb->SetValueChecked(kSim);
            cb->SetValueUnchecked(QStringLiteral("0"));
            cb->SetDataSource(fonte_);
            cb->SetDataField(l.Coluna);
            ed = cb;
            break;
        }
        case TEditorLinha::Opcoes: {
            auto *rg = new TDBRadioGroup(editor_, pagina_);
            for (const QString &i : l.Itens)
                rg->Items()->Add(i);
            for (const QString &v : l.Valores)
                rg->Values()->Add(v);
            // Two columns where the items fit them, else one: an item's caption shows whole.
            rg->SetBounds(0, 0, kLarguraOpcoes, kAltura);
            // Three items give min(2, 3) = 2 columns as a first try; if the captions then need
            // more than 360 pixels, the group falls back to one column. The bounds are set and the
            // items added beforehand, so the measurement is made on the filled group.
            rg->SetColumns(std::min(2, int(l.Itens.size())));
            if (LarguraNecessaria(rg) > kLarguraOpcoes)
                rg->SetColumns(1);
            // Bound only after its captions and codes are in place, so the group can match the
            // field's value to an item as soon as it receives one.
            rg->SetDataSource(fonte_);
            rg->SetDataField(l.Coluna);
            ed = rg;
            break;
        }
        case TEditorLinha::Numero:
        case TEditorLinha::Texto: {
            auto *e = new TDBEdit(editor_, pagina_);
            e->SetDataSource(fonte_);
            e->SetDataField(l.Coluna);
            ed = e;
            break;
        }
        case TEditorLinha::Lista: {
            // The first row that names a list creates its query and later rows reuse it:
            // LayoutEtqCliente and LayoutCarneOsso both read "layouts". The queries stay closed
            // until Abre.
            TQuery *q = listas_.value(l.Lista);
            if (!q) {
                q = new TQuery(editor_);
                q->setObjectName(QStringLiteral("Q_Expedicao_") + l.Lista);
                q->SetDatabase(ConexaoModulo());
                q->SetSQL({SqlListas().value(l.Lista)});
                listas_.insert(l.Lista, q);
            }
            // Each lookup box gets its own data source, even where the query behind it is shared.
            auto *src = new TDataSource(editor_);
            src->SetDataSet(q);
            auto *cb = new TDBLookupComboBox(editor_, pagina_);
            cb->SetListSource(src);
            cb->SetKeyField(QStringLiteral("CODIGO"));
            cb->SetListField(QStringLiteral("DESCRICAO"));
            cb->SetDataSource(fonte_);
            cb->SetDataField(l.Coluna);
            ed = cb;
            break;
        }
        case TEditorLinha::Botao: {
            // The box is read-only and bound to no field; AtualizaTextos fills it with a summary
            // of what the button's dialog maintains.
            auto *t = new TEdit(editor_, pagina_);
            t->SetName(QStringLiteral("tx") + l.Id);
            t->SetReadOnly(true);
            textosBotao_.insert(l.Id, t);
            auto *b = new TSpeedButton(editor_, pagina_);
            b->SetName(QStringLiteral("bt") + l.Id);
            b->SetCaption(QStringLiteral("..."));
            b->SetHint(l.Formato);
            // Disabled until HabilitaDesabilitaSubNiveis or Mudou finds the controlling column at
            // 1.
            b->SetEnabled(false);
            botoes_.insert(l.Id, b);
            // The callbacks are tested at the click, so the owner may assign them after
            // construction, and an unassigned one makes the click do nothing. The exceptions
            // button also checks its column again at that moment. The two station buttons share
            // one callback and are told apart by the flag, true for EstacoesCaixaria.
            if (l.Id == QLatin1String("Excecoes"))
                b->OnClick = [this](TObject *) {
                    if (Inteiro(QStringLiteral("CONFIRMA_PESO_EXPEDICAO_TENDAL")) == 1 && OnIncluirExcecoes)
                        OnIncluirExcecoes();
                };
            else
                b->OnClick = [this, caixaria = l.Id == QLatin1String("EstacoesCaixaria")](TObject *) {
                    if (OnIncluirEstacoes)
                        OnIncluirEstacoes(caixaria);
                };
            ed = t;
            break;
        }
        // Never reached, because categories leave the loop before the switch. Every other type
        // sets ed, which the lines below rely on: a new editor type needs a case here or ed stays
        // null.
        case TEditorLinha::Categoria:
            break;
        }
        // Button rows keep the "tx" name given above; all other editors become "vg" plus the Id,
        // as in vgTipoExpedicao.
        if (!ed->Name().startsWith(QLatin1String("tx")))
            ed->SetName(QStringLiteral("vg") + l.Id);
        rotulo->SetFocusControl(ed);
        editores_.insert(l.Id, ed);
    }
    Layout();
}

// Recomputes everything from the maps in one pass from top to bottom, so it can be called after
// any change of state. Callers that change several entries should set them all first and call it
// once.
void TAbaExpedicao::Layout()
{
    int y = 8;
    btExpandir->SetBounds(8, y, 110, 24);
    btRetrair->SetBounds(122, y, 110, 24);
    y += 32;
    std::vector<std::pair<int, bool>> pilha;   // enclosing categories: level, expanded
    for (const TLinhaExpedicao &l : linhas_) {
        // Drops the categories that ended before this row. With levels 0, 1 and 2 on the stack,
        // CatCapacidadeExcedida (level 2) removes the previous level 2 and stays inside levels 0
        // and 1.
        while (!pilha.empty() && pilha.back().first >= l.Nivel)
            pilha.pop_back();
        // A row shows only if no rule hides it and every enclosing category is expanded. An Id
        // missing from ocultas_ reads as false, so rows start out not hidden.
        bool visivel = !ocultas_.value(l.Id);
        for (const auto &c : pilha)
            visivel = visivel && c.second;
        TControl *rotulo = rotulos_.value(l.Id);
        // Null for a category, as bt is for every row without a button; hence the tests before
        // use.
        TWinControl *ed = editores_.value(l.Id);
        TSpeedButton *bt = botoes_.value(l.Id);
        if (l.Tipo == TEditorLinha::Categoria) {
            // Pushed after its own visibility has been worked out, so a collapsed category stays
            // on screen while its rows vanish. It is pushed even when hidden itself, and the outer
            // collapsed entry still on the stack keeps its rows hidden.
            pilha.emplace_back(l.Nivel, expandidas_.value(l.Id));
            rotulo->SetCaption((expandidas_.value(l.Id) ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + l.Titulo);
        }
        rotulo->SetVisible(visivel);
        if (ed)
            ed->SetVisible(visivel);
        if (bt)
            bt->SetVisible(visivel);
        // A hidden row does not advance y, so the rows below move up and leave no gap.
        if (!visivel)
            continue;
        // Each level indents by 16 pixels: level 2 starts at 8 + 32 = 40, and its label gets 560 -
        // 40 - 8 = 512 pixels.
        const int x = 8 + 16 * l.Nivel;
        if (l.Tipo == TEditorLinha::Categoria) {
            rotulo->SetBounds(x, y + 3, 720 - x, kAltura);
            y += kPasso;
            continue;
        }
        rotulo->SetBounds(x, y + 3, kXEditor - x - 8, kAltura);
        int altura = kAltura;
        int largura = kLarguraEditor;
        if (l.Tipo == TEditorLinha::Opcoes) {
            auto *rg = dynamic_cast<TCustomRadioGroup *>(ed);
            const int colunas = std::max(1, rg->Columns());
            // Items divided by columns, rounded up: three items in two columns take (3 + 1) / 2 =
            // 2 lines and a height of 22 + 48 = 70, while in one column they take 3 lines and 94.
            const int linhas = (int(l.Itens.size()) + colunas - 1) / colunas;
            altura = 22 + 24 * linhas;
            // A group whose captions need more than the standard width even in one column is
            // widened rather than cut off.
            largura = std::max(kLarguraOpcoes, LarguraNecessaria(rg));
        } else if (l.Tipo == TEditorLinha::Numero) {
            largura = 120;
        } else if (l.Tipo == TEditorLinha::Botao) {
            // The text box gives up 26 pixels, 2 for the gap and 24 for the button. The button
            // therefore starts at 560 + 274 + 2 = 836 and ends at 860, level with the full-width
            // editors.
            largura = kLarguraEditor - 26;
            bt->SetBounds(kXEditor + largura + 2, y, 24, kAltura);
        }
        ed->SetBounds(kXEditor, y, largura, altura);
        y += altura + (kPasso - kAltura);
    }
    // Runs after every pass, when all bounds are final, including passes triggered by a rule while
    // the user is typing.
    if (aposLayout_)
        aposLayout_();
}

// Like the three getters below, returns null for an unknown Id. Every row has a label, so
// categories are found here too.
TControl *TAbaExpedicao::Rotulo(const QString &id) const
{
    return rotulos_.value(id);
}

// Null for categories. For a button row this is the read-only text box, the same control
// TextoBotao returns.
TWinControl *TAbaExpedicao::Editor(const QString &id) const
{
    return editores_.value(id);
}

// Set only for button rows; any other Id gives null.
TSpeedButton *TAbaExpedicao::Botao(const QString &id) const
{
    return botoes_.value(id);
}

TEdit *TAbaExpedicao::TextoBotao(const QString &id) const
{
    return textosBotao_.value(id);
}

// Reads the flag Layout put on the label, so it reflects both hiding rules and collapsed
// categories. An unknown Id counts as not visible.
bool TAbaExpedicao::LinhaVisivel(const QString &id) const
{
    const TControl *r = rotulos_.value(id);
    return r && r->Visible();
}

// Answers for the row rules only: an Id that RegraLinha has never handled, known or not, counts as
// editable. The enabled state of the buttons is not considered.
bool TAbaExpedicao::LinhaEditavel(const QString &id) const
{
    return !cinzas_.value(id);
}

// Changes every category, nested ones included, before a single Layout. Rows hidden by a rule stay
// hidden.
void TAbaExpedicao::ExpandeTudo(bool expande)
{
    for (auto it = expandidas_.begin(); it != expandidas_.end(); ++it)
        it.value() = expande;
    Layout();
}

// Changes this category alone; nested ones keep their own state and show it again when the outer
// one is reopened.
void TAbaExpedicao::Expande(const QString &categoria, bool expande)
{
    expandidas_[categoria] = expande;
    Layout();
}

// Asked of the data source on each call instead of being stored, so the page follows a change of
// dataset. Callers must allow for null and for a closed dataset.
TDataSet *TAbaExpedicao::Registro() const
{
    return fonte_ ? fonte_->DataSet() : nullptr;
}

// Returns 0 for no record, a closed one, a missing column or a null value, so a flag that was
// never filled in counts as off in every rule.
int TAbaExpedicao::Inteiro(const QString &coluna) const
{
    TDataSet *reg = Registro();
    TField *f = reg && reg->Active() ? reg->FindField(coluna) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Returns an empty string where there is no open record or no such column, so comparisons with a
// code such as "L" simply fail.
QString TAbaExpedicao::Valor(const QString &coluna) const
{
    TDataSet *reg = Registro();
    TField *f = reg && reg->Active() ? reg->FindField(coluna) : nullptr;
    return f ? f->AsString() : QString();
}

// Does nothing without an open record. A value written here comes back through the link to Mudou,
// so rules can chain; a new rule must not write, directly or through others, a column that leads
// back to itself with a different value.
void TAbaExpedicao::Grava(const QString &coluna, const QVariant &valor)
{
    TDataSet *reg = Registro();
    if (!reg || !reg->Active())
        return;
    TConstrutorAbas::Grava(reg, coluna, valor);
}

void TAbaExpedicao::OcultaLinha(const QString &id, bool oculta)
{
    // Skips the full layout pass when nothing changes, which matters because rules call this on
    // each change of their column.
    if (ocultas_.value(id) == oculta)
        return;
    ocultas_[id] = oculta;
    Layout();
}

// Row rule: on (1) the rows are editable in their normal style, off they are read-only in grey;
// off may also empty columns of a record being changed.
void TAbaExpedicao::RegraLinha(const QString &gatilho, const QStringList &alvos, const QStringList &limpa, bool limpar)
{
    // The trigger may be a check box or a radio group stored as "0" and "1": TIPO_TAMANHO_CARRINHO
    // at 1 ("A Cada") makes the quantity editable, and 0 or null turns it grey.
    const bool ligado = Inteiro(gatilho) == 1;
    for (const QString &id : alvos) {
        // Recorded apart from the control's own enabled flag, because LinhaEditavel answers from
        // this map.
        cinzas_[id] = !ligado;
        if (TWinControl *ed = editores_.value(id))
            ed->SetEnabled(ligado);
        if (TControl *r = rotulos_.value(id))
            r->Font()->SetColor(ligado ? clWindowText : clGrayText);
    }
    // Columns are emptied only while the record is being edited or inserted; applying the rule to
    // a record that is merely displayed must not alter it.
    TDataSet *reg = Registro();
    if (!ligado && limpar && reg && (reg->State() == dsEdit || reg->State() == dsInsert))
        for (const QString &c : limpa)
            Grava(c, QVariant());
}

// Dispatches on the column name in upper case, so the case used by the dataset does not matter.
// Columns not listed have no rule. Rules that grey a row or enable a button have a twin in
// HabilitaDesabilitaSubNiveis, so a change to one belongs in both.
void TAbaExpedicao::Mudou(TField *campo)
{
    const QString c = campo->FieldName().toUpper();
    if (c == QLatin1String("TIPO_EXPEDICAO")) {
        // Choosing "L" hides the label row and sets its flag to 0, so no hidden setting stays
        // active. That write can in turn reach the next branch, which hides ValidarSexoProduto and
        // clears its flag.
        const bool leitor = Valor(c) == QLatin1String("L");
        OcultaLinha(QStringLiteral("UtilizaEtiquetaRast"), leitor);
        if (leitor)
            Grava(QStringLiteral("UTILIZA_ETIQUETA_RAST"), 0);
    } else if (c == QLatin1String("UTILIZA_ETIQUETA_RAST")) {
        const bool usa = Inteiro(c) == 1;
        OcultaLinha(QStringLiteral("ValidarSexoProduto"), !usa);
        if (!usa)
            Grava(QStringLiteral("VALIDAR_SEXO_PRODUTO_EXPEDICAO"), 0);
    } else if (c == QLatin1String("TIPO_BALANCA_EXPEDICAO") || c == QLatin1String("FECHAMENTO_EXPEDICAO")) {
        // A change in either column rewrites the automatic printing flag, replacing what the user
        // had ticked. The result depends on the scale type alone: "L" gives 0, while "T" or an
        // empty type gives 1.
        Grava(QStringLiteral("IMPRESSAO_ETIQUETA_AUTOMATICO"), Valor(QStringLiteral("TIPO_BALANCA_EXPEDICAO")) != QLatin1String("L") ? 1 : 0);
    } else if (c == QLatin1String("TRAVA_DATA_VALIDADE_EXPEDICAO")) {
        // Nothing is emptied here: the number of days stays in the record and is there again when
        // the check box is ticked once more.
        RegraLinha(c, {QStringLiteral("LimiteDiasEntrega")}, {}, false);
    } else if (c == QLatin1String("UTILIZA_REMESSA_ARMAZENAGEM")) {
        // Both rows turn grey, while only the directory column is emptied.
        RegraLinha(c, {QStringLiteral("DiretorioArmazenagem"), QStringLiteral("TipoMovDevArmazem")},
                   {QStringLiteral("DIRETORIO_ARQUIVO_ARMAZENAGEM")}, true);
    } else if (c == QLatin1String("UTILIZA_AREA_SEPARACAO")) {
        RegraLinha(c, {QStringLiteral("CamaraSeparacao")}, {QStringLiteral("ID_CAMARA_SEPARACAO")}, true);
    } else if (c == QLatin1String("TIPO_TAMANHO_ETIQUETA_LOTE")) {
        RegraLinha(c, {QStringLiteral("QuantidadeItensEtqLote")}, {QStringLiteral("QUANTIDADE_ITENS_ETQ_LOTE")}, true);
    } else if (c == QLatin1String("TIPO_TAMANHO_CARRINHO")) {
        RegraLinha(c, {QStringLiteral("QuantidadeItensCarrinho")}, {QStringLiteral("QUANTIDADE_ITENS_CARRINHO")}, true);
    } else if (c == QLatin1String("UTILIZA_ETIQUETA_VEICULO")) {
        RegraLinha(c, {QStringLiteral("LayoutEtqCaminhao")}, {QStringLiteral("ID_LAYOUT_ETQ_CAMINHAO")}, true);
    } else if (c == QLatin1String("CONFIRMA_PESO_EXPEDICAO_TENDAL")) {
        // Used without a null test, so the row Excecoes must stay in LinhasExpedicao as a button
        // row; the same holds for the two station rows below.
        botoes_.value(QStringLiteral("Excecoes"))->SetEnabled(Inteiro(c) == 1);
    } else if (c == QLatin1String("PERMISSAO_ESTACAO_EXPEDICAO")) {
        for (const char *id : {"EstacoesCaixaria", "EstacoesCarneOsso"})
            botoes_.value(QString::fromLatin1(id))->SetEnabled(Inteiro(c) == 1);
    }
}

// Brings the page into line with the stored values, for use when a record is shown. It repeats the
// triggers and target rows of Mudou with clearing switched off, so looking at a record never
// changes it.
void TAbaExpedicao::HabilitaDesabilitaSubNiveis(bool tipoNaAbertura)
{
    RegraLinha(QStringLiteral("TRAVA_DATA_VALIDADE_EXPEDICAO"), {QStringLiteral("LimiteDiasEntrega")}, {}, false);
    RegraLinha(QStringLiteral("UTILIZA_REMESSA_ARMAZENAGEM"), {QStringLiteral("DiretorioArmazenagem"), QStringLiteral("TipoMovDevArmazem")}, {}, false);
    RegraLinha(QStringLiteral("UTILIZA_AREA_SEPARACAO"), {QStringLiteral("CamaraSeparacao")}, {}, false);
    RegraLinha(QStringLiteral("TIPO_TAMANHO_ETIQUETA_LOTE"), {QStringLiteral("QuantidadeItensEtqLote")}, {}, false);
    RegraLinha(QStringLiteral("TIPO_TAMANHO_CARRINHO"), {QStringLiteral("QuantidadeItensCarrinho")}, {}, false);
    RegraLinha(QStringLiteral("UTILIZA_ETIQUETA_VEICULO"), {QStringLiteral("LayoutEtqCaminhao")}, {}, false);
    botoes_.value(QStringLiteral("Excecoes"))->SetEnabled(Inteiro(QStringLiteral("CONFIRMA_PESO_EXPEDICAO_TENDAL")) == 1);
    for (const char *id : {"EstacoesCaixaria", "EstacoesCarneOsso"})
        botoes_.value(QString::fromLatin1(id))->SetEnabled(Inteiro(QStringLiteral("PERMISSAO_ESTACAO_EXPEDICAO")) == 1);
    // With the flag false, the two rows keep the visibility they had, as last set by an opening or
    // by Mudou.
    if (tipoNaAbertura) {
        // Written straight into the map, without OcultaLinha, so that the one Layout below serves
        // both rows. The label row shows only for "B"; an empty type hides it as well.
        ocultas_[QStringLiteral("UtilizaEtiquetaRast")] = Valor(QStringLiteral("TIPO_EXPEDICAO")) != QLatin1String("B");
        ocultas_[QStringLiteral("ValidarSexoProduto")] = Inteiro(QStringLiteral("UTILIZA_ETIQUETA_RAST")) != 1;
    }
    Layout();
}

// Needs the record to be open already, since the display formats and the company code come from
// it. It does not apply the row rules; those belong to HabilitaDesabilitaSubNiveis.
void TAbaExpedicao::Abre()
{
    for (TQuery *q : listas_) {
        // Closing first makes Open run the query again, so entries added since the last opening
        // appear in the lists.
        q->Close();
        q->Open();
    }
    // The format belongs to the field, so it has to be set on the fields of the dataset now in
    // use. Rows whose column the record lacks are skipped.
    if (TDataSet *reg = Registro(); reg && reg->Active())
        for (const TLinhaExpedicao &l : linhas_)
            if (l.Tipo == TEditorLinha::Numero && !l.Formato.isEmpty())
                if (TField *f = reg->FindField(l.Coluna))
                    f->SetDisplayFormat(l.Formato);
    AtualizaTextos();
}

// Fills the boxes of the three button rows from tables outside the record. Nothing refreshes them
// on a field change, so it has to be called again after those tables are edited.
void TAbaExpedicao::AtualizaTextos()
{
    TDataSet *reg = Registro();
    // Without an open record the company stays null; the SQL comparison with null then matches no
    // row, and the three texts come out empty.
    const QVariant empresa = reg && reg->Active() ? reg->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value() : QVariant();
    auto texto = [&](const QString &sql) {
        TQuery q;
        q.SetDatabase(ConexaoModulo());
        q.SetSQLText(sql);
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa.isNull() ? QVariant() : QVariant(empresa.toInt()));
        q.Open();
        // string_agg without GROUP BY returns one row even when nothing matches, with a null value
        // that reads as an empty text; the IsEmpty test covers a result without rows.
        return q.IsEmpty() ? QString() : q.Fields(0)->AsString();
    };
    // All the stations (or products) of the company, one text, by alias (or code).
    const QString estacoes = QStringLiteral(
        "SELECT string_agg(DISTINCT B.NOME_ALIAS, ';' ORDER BY B.NOME_ALIAS)\n"
        "  FROM MIRVO_PCP.PARAMETRO_BALANCA B\n"
        "  JOIN MIRVO_VEN.PARAMETROS_ESTACAO_EXPEDICAO E ON E.ID_PARAMETRO_BALANCA = B.ID_PARAMETRO_BALANCA\n"
        " WHERE B.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND E.%1 = 1");
    // The two station texts differ only in the flag column, put in through %1 because a column
    // name cannot be a bound parameter. DISTINCT lists an alias shared by several stations once,
    // for example "A;B" for A, B and B.
    textosBotao_.value(QStringLiteral("EstacoesCaixaria"))->SetText(texto(estacoes.arg(QStringLiteral("PERMITE_CAIXARIA"))));
    textosBotao_.value(QStringLiteral("EstacoesCarneOsso"))->SetText(texto(estacoes.arg(QStringLiteral("PERMITE_CARNE_COM_OSSO"))));
    // Kept in a member as well as shown, so the list can be read without going through the
    // control. Each product appears as code, hyphen and description, joined by semicolons and
    // ordered by code.
    TextoExcecoesExpedicao = texto(QStringLiteral(
        "SELECT string_agg(P.CODIGO_PRODUTO || '-' || P.DESCRICAO, ';' ORDER BY P.CODIGO_PRODUTO)\n"
        "  FROM MIRVO_VEN.PARAMETRO_EXPEDICAO_TENDAL T\n"
        "  JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO\n"
        " WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    textosBotao_.value(QStringLiteral("Excecoes"))->SetText(TextoExcecoesExpedicao);
}

// Brings the user to the layout list from any state of the page. The category is opened and laid
// out first, because an invisible control cannot take the focus; it is at level 0, so no outer
// category needs opening.
void TAbaExpedicao::FocaLinhaLayout()
{
    expandidas_[QStringLiteral("CatEtiquetaCliente")] = true;
    Layout();
    TWinControl *ed = editores_.value(QStringLiteral("LayoutEtqCliente"));
    if (ed && ed->CanFocus())
        ed->SetFocus();
    // Called whether or not the focus could be set, so the row is brought into view even when its
    // editor cannot take the focus.
    MostraNaRolagem(ed);
}
