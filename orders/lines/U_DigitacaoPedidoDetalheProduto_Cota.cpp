// The item editor's sales-quota box ("Estoque Vendas (Cota)") and the choice between it and the
// commercial stock box.
#include "U_DigitacaoPedidoDetalheProduto.h"
#include <C_CriaComponente.h>

#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>

#include <QDateTime>

namespace {

// One row for the product: the open quota and the same quota in weight, so 12 volumes of 2.5 net
// give 30. A product without a net weight shows 0, and its unit falls back to the unit of measure
// when it has no weight unit. The lateral join names the function's result once, so both columns
// use the same figure.
const char *const SqlDisponibilidade = R"SQL(/*PRG# 271*/
SELECT C.DISPONIVEL, C.DISPONIVEL * coalesce(P.PESO_LIQUIDO, 0) DISPONIVEL_PESO,
       coalesce(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA
  FROM MIRVO_VEN.PRODUTO P
 CROSS JOIN LATERAL (SELECT MIRVO_VEN.PKG_DISPONIBILIDADE_PRODUTO__ESTOQUE_DISPONIVEL_COTA(
                              CAST(:P_CODIGO_EMPRESA AS numeric), P.SEQUENCIAL_PRODUTO,
                              CAST(:P_SEQUENCIAL_REGIAO_VENDA AS numeric), CAST(:P_SEQUENCIAL_SETOR_VENDA AS numeric),
                              CAST(:P_DATA AS timestamp), CAST(:P_ID_CAMPANHA_FIFO AS numeric)) DISPONIVEL) C
 WHERE P.SEQUENCIAL_PRODUTO = :P_SEQUENCIAL_PRODUTO)SQL";

}   // namespace

// Builds the quota box with the parent and bounds of gbEstoqueVirtual, which must therefore exist
// before this is called. The box starts hidden until EscolheCaixaEstoque picks one of the two, and
// its texts read Q_Disponibilidade, which Disponibilidade fills.
void TF_DigitacaoPedidoDetalheProduto::CriaEstoqueCota()
{
    // Where the commercial box stands: only one of the two shows.
    gbEstoqueDisponibilidade = Cria<TGroupBox>(this, gbEstoqueVirtual->Parent(), "gbEstoqueDisponibilidade");
    gbEstoqueDisponibilidade->SetCaption(QStringLiteral("Estoque Vendas (Cota)"));
    gbEstoqueDisponibilidade->SetBounds(gbEstoqueVirtual->Left(), gbEstoqueVirtual->Top(), gbEstoqueVirtual->Width(),
                                        gbEstoqueVirtual->Height());
    gbEstoqueDisponibilidade->Hide();
    Q_Disponibilidade = ConsultaDaTela(this, QStringLiteral("Q_Disponibilidade"), QString::fromUtf8(SqlDisponibilidade));
    // The display format belongs to the fields of the open result, so it is set after each open.
    // With it 1234.5 shows three decimals and a thousands separator.
    Q_Disponibilidade->AfterOpen = [this](TDataSet *) {
        for (const char *c : {"DISPONIVEL", "DISPONIVEL_PESO"})
            Q_Disponibilidade->FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral(",0.000"));
    };
    DS_Disponibilidade = new TDataSource(this);
    DS_Disponibilidade->SetDataSet(Q_Disponibilidade);
    Rotulo(this, gbEstoqueDisponibilidade, "lblVolumesCota", QStringLiteral("Volumes"), 8, 22, 70);
    Rotulo(this, gbEstoqueDisponibilidade, "lblQuantidadeCota", QStringLiteral("Quantidade"), 8, 46, 70);
    auto texto = [this](const char *nome, const char *campo, int x, int y, int w) {
        return TextoDB(this, gbEstoqueDisponibilidade, nome, DS_Disponibilidade, campo, x, y, w);
    };
    DISPONIVEL_COTA = texto("DISPONIVEL_COTA", "DISPONIVEL", 84, 22, 96);
    DISPONIVEL_PESO_COTA = texto("DISPONIVEL_PESO_COTA", "DISPONIVEL_PESO", 84, 46, 96);
    UNIDADE_MEDIDA_COTA = texto("UNIDADE_MEDIDA_COTA", "UNIDADE_MEDIDA", 186, 46, 36);
    DISPONIVEL_COTA->SetAlignment(taRightJustify);
    DISPONIVEL_PESO_COTA->SetAlignment(taRightJustify);
    SpeedButton1 = Cria<TSpeedButton>(this, gbEstoqueDisponibilidade, "SpeedButton1");
    SpeedButton1->SetCaption(QStringLiteral("Atualizar"));
    SpeedButton1->SetHint(QStringLiteral("Atualizar Situação do Cliente"));
    SpeedButton1->SetBounds(8, 70, 80, 22);
    SpeedButton1->OnClick = [this](TObject *) {
        Q_Disponibilidade->Close();
        Disponibilidade();
    };
}

// A line shipped by hand shows no stock; otherwise the quota box when the order's category
// works with quotas and the user checks stock, else the commercial box.
void TF_DigitacaoPedidoDetalheProduto::EscolheCaixaEstoque()
{
    const bool inserindo = MainTable->State() == dsInsert;
    const bool leitor = MainTable->FieldByName(QStringLiteral("MODO_EMBARQUE"))->AsString() == QLatin1String("L");
    // A new line gets one of the boxes whatever its shipping mode, while a stored line gets one
    // only with mode 'L'.
    if (!inserindo && !leitor) {
        gbEstoqueVirtual->Hide();
        gbEstoqueDisponibilidade->Hide();
        return;
    }
    bool cota = false;
    // The employee's flag is queried only when the order works with quotas. The aggregate returns
    // one row even when no employee matches, and coalesce turns its null into 0, so Fields(0) can
    // be read without an IsEmpty test and a user without a record gets the commercial box.
    if (Cabecalho().vValidarCotaEstoqueComercial) {
        auto f = NovaConsulta(QStringLiteral(
            "SELECT coalesce(max(VERIFICA_ESTOQUE), 0) FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME LIKE session_user"));
        f->Open();
        cota = f->Fields(0)->AsFloat() != 0;
    }
    gbEstoqueDisponibilidade->SetVisible(cota);
    gbEstoqueVirtual->SetVisible(!cota);
}

// The quota still open for the line's product, by the order's company, region, sector and
// emission date and the line's campaign. Nothing without a product.
void TF_DigitacaoPedidoDetalheProduto::Disponibilidade()
{
    // Closed before anything else, so that a line without a product shows an empty box instead of
    // the quota of the product before it.
    Q_Disponibilidade->Close();
    TField *produto = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"));
    if (produto->IsNull())
        return;
    TDataSet *cab = Cabecalho().MainTable;
    auto valor = [cab](const char *nome) {
        // FindField returns null for a column the header lacks, where FieldByName would raise; the
        // parameter is then sent as null.
        TField *f = cab->FindField(QString::fromLatin1(nome));
        return f ? f->Value() : QVariant();
    };
    QVariant emissao = valor("DATA_EMISSAO");
    // The quota is asked for the day of emission, so the time is cut to midnight; a missing date
    // is passed on as it is.
    if (emissao.isValid() && !emissao.isNull())
        emissao = QDateTime(emissao.toDateTime().date(), QTime(0, 0));
    Q_Disponibilidade->ParamByName(QStringLiteral("P_CODIGO_EMPRESA"))->SetValue(valor("CODIGO_EMPRESA"));
    Q_Disponibilidade->ParamByName(QStringLiteral("P_SEQUENCIAL_PRODUTO"))->SetValue(produto->Value());
    Q_Disponibilidade->ParamByName(QStringLiteral("P_SEQUENCIAL_REGIAO_VENDA"))->SetValue(valor("SEQUENCIAL_REGIAO_VENDA"));
    Q_Disponibilidade->ParamByName(QStringLiteral("P_SEQUENCIAL_SETOR_VENDA"))->SetValue(valor("SEQUENCIAL_SETOR_VENDA"));
    Q_Disponibilidade->ParamByName(QStringLiteral("P_DATA"))->SetValue(emissao);
    // Read from the item at each call, which is why edtI_CamanhaFIFOExit calls this method again
    // after the campaign has changed.
    Q_Disponibilidade->ParamByName(QStringLiteral("P_ID_CAMPANHA_FIFO"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("ID_CAMPANHA_FIFO"))->Value());
    Q_Disponibilidade->Open();
    // The box reads the formats it shows when it is bound.
    DS_Disponibilidade->SetDataSet(nullptr);
    DS_Disponibilidade->SetDataSet(Q_Disponibilidade);
}
