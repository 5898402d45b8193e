// Compact certificate layouts Dorvani (RDprint1), DorvaniPara (RDprint2) and Trelbo (RDprint1):
// one engine, one table of each plant's geometry, texts and closing-block cells.
#include "CertificadoDorvani.h"

#include "CertificadoComum.h"
#include "ImpressaoProtegida.h"

#include <RotinasBanco.h>
#include <RotinasTexto.h>
#include <core/exceptions.h>

#include <memory>
#include <optional>
#include <vector>

using namespace certificado;

namespace {

// Where a closing block is printed: at a page break of the item loop, at a page break before
// the third observation line, at any other page break, or at the end.
enum class Bloco { QuebraItens, QuebraTerceiraLinha, Quebra, Final };

// How a cell is written: ImpF in condensed or normal pitch, or Imp in the printer's own.
enum class Escrita { Comp17, Normal, Padrao };

// What a closing-block cell prints.
enum class Valor {
    Notas, Serie, PesoTotal, QuantidadeTotal, Temperatura, Remetente, Consignatario, Marca, Origem,
    Embarcador, Placa, Destino, HoraLacre, Lacre, Vias, ViasComoDigitadas, PontoEmbarque, NomeEmpresa,
    Sif, Dia, Mes, Ano, Texto
};

struct Celula {
    int Linha;
    int Coluna;
    Valor O;
    Escrita Como = Escrita::Comp17;
    const char *Literal = "";   // Texto: the text; Sif: its prefix
};

// Where the start values come from.
enum class Inicio {
    // sender and shipper "SIF_EMPRESA - " + the edit or REMETENTE; consignee edit trimmed; issue
    // date the edit, else DATA_EMISSAO of the first row
    SifEmpresa,
    // sender the edit or REMETENTE; consignee the edit as typed; issue date the edit, else the
    // company's billing date
    Faturamento,
};

// How the observation is printed: 126-column slices while text remains (after a joined text of
// at least two characters), or at most three slices of the layout's width.
enum class Observacao { Fatias, TresFatias };

struct Layout {
    TRDprint *TF_CertificadoInspecao::*Impressora;
    std::optional<int> Linhas, Colunas;
    std::optional<TTamanhoFonte> Fonte;
    int P;
    int N;
    Inicio Comeco;
    // item row: description (cut to CorteDescricao when > 0), weight, quantity, nature
    std::array<int, 4> Item;
    int LarguraPeso;
    int LarguraQuantidade;
    int CorteDescricao;
    Escrita NumerosItem;
    // "CONTINUA...": rows after the last item row, column, writing
    int ContinuaDesvio;
    int ContinuaColuna;
    Escrita ContinuaComo;
    // separator line before the observation
    int SeparadorColuna;
    int SeparadorLargura;
    Escrita SeparadorComo;
    bool ObservacaoPeloMemo;   // the memo's line count decides whether an observation follows
    Observacao Modo;
    int LarguraObservacao;
    int ColunaObservacao;
    Escrita ObservacaoComo;
    bool TemperaturaAposTerceira;   // "temperature" line after a third observation line
    int ColunaTemperaturaFinal;     // "Temp.: " line after the observation; 0 = none
    bool TotaisSoNoFinal;           // page-closing blocks leave the totals out
    bool AnoCurto;
    bool Desdobra;                  // the transfer split's edits replace the block's values
    bool EmbarcadorEmpresaNaTerceira;   // the firm is the shipper before a third observation line
    std::vector<Celula> Fechamento;
};

const Layout &layoutDe(int qual)
{
    using E = Escrita;
    using V = Valor;
    static const Layout dorvani{
        &TF_CertificadoInspecao::RDprint1, {}, {}, {}, 15, 10, Inicio::SifEmpresa,
        {6, 68, 92, 110}, 15, 10, 0, E::Comp17,
        0, 124, E::Comp17,
        6, 73, E::Normal,
        true, Observacao::Fatias, 126, 6, E::Comp17, false, 6, true, true, true, false,
        {{25, 22, V::Notas}, {25, 52, V::Serie}, {25, 68, V::PesoTotal}, {25, 92, V::QuantidadeTotal},
         {27, 90, V::Remetente}, {28, 90, V::Consignatario}, {28, 28, V::Marca}, {29, 35, V::Origem},
         {29, 90, V::Embarcador}, {30, 52, V::Placa}, {30, 90, V::Destino}, {31, 35, V::HoraLacre},
         {31, 90, V::Lacre}, {33, 71, V::Vias, E::Padrao}, {35, 54, V::PontoEmbarque, E::Normal},
         {35, 92, V::Dia, E::Normal}, {35, 102, V::Mes, E::Normal}, {35, 132, V::Ano, E::Normal}}};
    static const Layout para{
        &TF_CertificadoInspecao::RDprint2, {}, {}, S17cpp, 15, 14, Inicio::SifEmpresa,
        {4, 66, 85, 108}, 15, 10, 0, E::Comp17,
        0, 122, E::Comp17,
        4, 73, E::Normal,
        false, Observacao::TresFatias, 126, 4, E::Comp17, true, 4, false, false, true, true,
        {{30, 23, V::Notas}, {30, 53, V::Serie}, {30, 66, V::PesoTotal}, {30, 85, V::QuantidadeTotal},
         {32, 88, V::Remetente}, {33, 88, V::Consignatario}, {34, 36, V::Origem}, {34, 88, V::Embarcador},
         {35, 50, V::Placa}, {35, 88, V::Destino}, {36, 35, V::HoraLacre}, {36, 88, V::Lacre},
         {40, 75, V::Dia, E::Normal}, {40, 98, V::Mes, E::Normal}, {40, 125, V::Ano, E::Normal}}};
    static const Layout trelbo{
        &TF_CertificadoInspecao::RDprint1, 44, 94, S10cpp, 12, 10, Inicio::Faturamento,
        {4, 55, 66, 78}, 10, 7, 50, E::Padrao,
        1, 4, E::Padrao,
        3, 90, E::Padrao,
        false, Observacao::TresFatias, 86, 4, E::Padrao, false, 0, false, true, false, false,
        {{24, 12, V::Notas, E::Padrao}, {24, 45, V::Serie, E::Padrao}, {24, 75, V::Temperatura, E::Padrao},
         {26, 18, V::Remetente, E::Padrao}, {26, 56, V::Consignatario, E::Padrao},
         {27, 17, V::Sif, E::Padrao, "TRELBO - SIF "}, {28, 23, V::Texto, E::Padrao, "TRELBO"},
         {28, 56, V::NomeEmpresa, E::Padrao}, {29, 18, V::Placa, E::Padrao}, {29, 53, V::Destino, E::Padrao},
         {30, 24, V::HoraLacre, E::Padrao}, {31, 13, V::Lacre, E::Padrao},
         {32, 55, V::ViasComoDigitadas, E::Padrao}, {34, 47, V::PontoEmbarque, E::Comp17},
         {34, 66, V::Dia, E::Padrao}, {34, 71, V::Mes, E::Padrao}, {34, 89, V::Ano, E::Padrao}}};
    switch (qual) {
    case 1: return para;
    case 2: return trelbo;
    default: return dorvani;
    }
}

class Impressao {
public:
    Impressao(TF_CertificadoInspecao &form, const Layout &layout)
        : F(form), L(layout), R(form.Q_Relatorio), Pr(form.*layout.Impressora)
    {
    }

    void Executa()
    {
        ExigeProdutos(R);
        if (L.Linhas)
            Pr->TamanhoQteLinhas = *L.Linhas;
        if (L.Colunas)
            Pr->TamanhoQteColunas = *L.Colunas;
        if (L.Fonte)
            Pr->FonteTamanhoPadrao = *L.Fonte;
        R->First();
        i = L.P;
        ultimaLinhaItem = L.P;
        zeraTotais();
        valoresIniciais();

        while (!R->Eof()) {
            if (i - L.P == L.N)
                quebraPagina(Bloco::QuebraItens);
            imprimeItem(i);
            totalQuantidade += Numero(R, QStringLiteral("QUANTIDADE"));
            totalPeso += Numero(R, QStringLiteral("PESO"));
            R->Next();
            ultimaLinhaItem = i;
            ++i;
            F.VerificaConsignatarioDestinoDiversos();
        }

        const bool haObservacao = L.ObservacaoPeloMemo ? F.Memo1->Lines()->Count() > 0 : !T.isEmpty();
        if (haObservacao || i - L.P != L.N) {
            if (i - L.P == L.N)
                quebraPagina(Bloco::Quebra);
            if (i != L.P) {
                escreve(i, L.SeparadorColuna, RepeteCaractere(QLatin1Char('*'), L.SeparadorLargura), L.SeparadorComo);
                ++i;
            }
        }

        observacao();
        if (L.ColunaTemperaturaFinal > 0)
            escreve(i, L.ColunaTemperaturaFinal, QStringLiteral("Temp.: ") + CelulaTemperatura(F), Escrita::Comp17);
        blocoFechamento(Bloco::Final);
    }

private:
    void escreve(int linha, int coluna, const QString &texto, Escrita como)
    {
        switch (como) {
        case Escrita::Comp17: Pr->ImpF(linha, coluna, texto, comp17, clNone); break;
        case Escrita::Normal: Pr->ImpF(linha, coluna, texto, normal, clNone); break;
        case Escrita::Padrao: Pr->Imp(linha, coluna, texto); break;
        }
    }
    QString campo(const QString &nome) { return Texto(R, nome); }
    void zeraTotais()
    {
        totalPeso = 0;
        totalQuantidade = 0;
    }

    void valoresIniciais()
    {
        const QString remetenteLinha = campo(QStringLiteral("REMETENTE"));
        if (L.Comeco == Inicio::Faturamento) {
            remetente = NaoBranco(F.edit_remetente) ? F.edit_remetente->Text() : remetenteLinha;
            consignatario = NaoBranco(F.edit_consignatario) ? F.edit_consignatario->Text()
                                                             : campo(QStringLiteral("CONSIGNATARIO"));
            dataEmissao = F.DataEmissao() > 0 ? DataDeDias(F.DataEmissao()) : dataFaturamento();
        } else {
            const QString sif = campo(QStringLiteral("SIF_EMPRESA")) + QStringLiteral(" - ");
            remetente = sif + (NaoBranco(F.edit_remetente) ? F.edit_remetente->Text() : remetenteLinha);
            consignatario = NaoBranco(F.edit_consignatario) ? Trim(F.edit_consignatario->Text())
                                                             : campo(QStringLiteral("CONSIGNATARIO"));
            // The sender's name also stands for the shipper.
            embarcador = sif + (NaoBranco(F.edit_embarcador) ? F.edit_embarcador->Text() : remetenteLinha);
            if (F.DataEmissao() > 0)
                dataEmissao = DataDeDias(F.DataEmissao());
            else
                dataEmissao = R->IsEmpty() ? QDateTime()
                                           : R->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime();
        }
        T = Trim(F.Memo1->Text() + QLatin1Char(' ') +
                 Texto(F.Q_Pedidos, QStringLiteral("OBSERVACAO_CERTIFICADO")));
    }

    // The company's billing date; today when the database gives none or fails.
    QDateTime dataFaturamento()
    {
        try {
            auto q = NovaConsulta(QStringLiteral(
                "SELECT MIRVO_VEN.PKG_NOTA_SAIDA__DATA_FATURAMENTO(:EMPRESA) Data_Faturamento FROM DUAL"));
            q->ParamByName(QStringLiteral("EMPRESA"))->SetAsInteger(Inteiro(R, QStringLiteral("CODIGO_EMPRESA")));
            q->Open();
            if (!q->IsEmpty()) {
                const QVariant v = q->FieldByName(QStringLiteral("Data_Faturamento"))->Value();
                if (!v.isNull())
                    return q->FieldByName(QStringLiteral("Data_Faturamento"))->AsDateTime();
            }
        } catch (const std::exception &) {
            // Falls back to today's date, as for a company without a billing date.
        }
        return Hoje();
    }

    void imprimeItem(int linha)
    {
        const QString descricao = campo(QStringLiteral("DESCRICAO"));
        escreve(linha, L.Item[0], L.CorteDescricao > 0 ? descricao.left(L.CorteDescricao) : descricao, Escrita::Comp17);
        escreve(linha, L.Item[1], CelulaPeso(Numero(R, QStringLiteral("PESO")), L.LarguraPeso), L.NumerosItem);
        escreve(linha, L.Item[2], CelulaQuantidade(Numero(R, QStringLiteral("QUANTIDADE")), L.LarguraQuantidade),
                L.NumerosItem);
        escreve(linha, L.Item[3], campo(QStringLiteral("NATUREZA_VOLUME")), L.NumerosItem);
    }

    void quebraPagina(Bloco bloco)
    {
        blocoFechamento(bloco);
        escreve(ultimaLinhaItem + L.ContinuaDesvio, L.ContinuaColuna, QStringLiteral("CONTINUA..."), L.ContinuaComo);
        Pr->Novapagina();
        i = L.P;
        zeraTotais();
    }

    void linhaObservacao(const QString &pedaco, Bloco quebra = Bloco::Quebra)
    {
        if (i - L.P == L.N)
            quebraPagina(quebra);
        escreve(i, L.ColunaObservacao, F.RemoveQuebrasLinha(Trim(pedaco)), L.ObservacaoComo);
        ++i;
    }

    void observacao()
    {
        const int largura = L.LarguraObservacao;
        if (L.Modo == Observacao::Fatias) {
            const QString juncao = Trim(F.Memo1->Text()) +
                                   Trim(Texto(F.Q_Pedidos, QStringLiteral("OBSERVACAO_CERTIFICADO")));
            if (juncao.size() < 2)
                return;
            while (!Trim(T).isEmpty()) {
                const QString pedaco = T.left(largura);
                T.remove(0, largura);
                linhaObservacao(pedaco);
            }
            return;
        }
        const int tamanho = int(T.size());
        if (tamanho > 1)
            linhaObservacao(T.mid(0, largura));
        if (tamanho > largura)
            linhaObservacao(T.mid(largura, largura));
        if (tamanho > 2 * largura) {   // the third slice starts at character 2 * largura + 1
            linhaObservacao(T.mid(2 * largura, largura), Bloco::QuebraTerceiraLinha);
            if (L.TemperaturaAposTerceira) {
                escreve(i, L.ColunaObservacao, CelulaTemperatura(F), Escrita::Comp17);
                ++i;
            }
        }
    }

    // The text of a closing-block cell; nullopt when the cell is not printed.
    std::optional<QString> valor(const Celula &c, Bloco bloco)
    {
        const bool desdobramento = L.Desdobra && F.CheckBox2->Checked();
        const bool diversos = F.ConsignatarioDestinoDiversos;
        switch (c.O) {
        case Valor::Notas: return campo(QStringLiteral("NOTAS"));
        case Valor::Serie: return F.edSerie->Text();
        case Valor::PesoTotal:
            if (L.TotaisSoNoFinal && bloco != Bloco::Final)
                return std::nullopt;
            return CelulaPeso(totalPeso, 15);
        case Valor::QuantidadeTotal:
            if (L.TotaisSoNoFinal && bloco != Bloco::Final)
                return std::nullopt;
            return CelulaQuantidade(totalQuantidade, 10);
        case Valor::Temperatura: return CelulaTemperatura(F);
        case Valor::Remetente:
            return desdobramento ? F.edtRemetente->Text() : remetente;
        case Valor::Consignatario: return diversos ? QStringLiteral("DIVERSOS") : consignatario;
        case Valor::Marca:
            return desdobramento ? F.edtMarca->Text()
                                 : campo(QStringLiteral("NOME_FANTASIA")) + QStringLiteral(" - S.I.F.: ") +
                                       campo(QStringLiteral("SIF_EMPRESA"));
        case Valor::Origem:
            return desdobramento ? F.edtEstabelecimentoOrigem->Text() : campo(QStringLiteral("ESTABELECIMENTO_ORIGEM"));
        case Valor::Embarcador:
            if (desdobramento)
                return F.edtEmbarcador->Text();
            // Before the third observation line the firm's own name is the shipper.
            if (bloco == Bloco::QuebraTerceiraLinha && L.EmbarcadorEmpresaNaTerceira)
                return campo(QStringLiteral("SIF_EMPRESA")) + QStringLiteral(" - ") +
                       Texto(F.Q_Empresa, QStringLiteral("NOME_EMPRESA"));
            return embarcador;
        case Valor::Placa: return campo(QStringLiteral("PLACA_VEICULO"));
        case Valor::Destino: return diversos ? QStringLiteral("DIVERSOS") : campo(QStringLiteral("DESTINO"));
        case Valor::HoraLacre: {
            const QString hora = CelulaHoraLacre(F);
            return hora.isEmpty() ? std::nullopt : std::optional<QString>(hora);
        }
        case Valor::Lacre: return campo(QStringLiteral("NUMERO_LACRE"));
        case Valor::Vias: {
            const QString vias = CelulaVias(F, false);
            return vias.isEmpty() ? std::nullopt : std::optional<QString>(vias);
        }
        case Valor::ViasComoDigitadas:
            return F.edVias->Value() > 0 ? std::optional<QString>(F.edVias->Text()) : std::nullopt;
        case Valor::PontoEmbarque: {
            // Only the block of a page break in the item loop takes the transfer split's point.
            const bool edicao = desdobramento && bloco == Bloco::QuebraItens;
            return (edicao ? F.edtPontoEmbarque->Text() : campo(QStringLiteral("PONTO_EMBARQUE"))).left(21);
        }
        case Valor::NomeEmpresa: return Texto(F.Q_Empresa, QStringLiteral("NOME_EMPRESA"));
        case Valor::Sif: return QString::fromUtf8(c.Literal) + campo(QStringLiteral("SIF"));
        case Valor::Dia: return DataEmCelulas(dataEmissao, L.AnoCurto).Dia;
        case Valor::Mes: return DataEmCelulas(dataEmissao, L.AnoCurto).Mes;
        case Valor::Ano: return DataEmCelulas(dataEmissao, L.AnoCurto).Ano;
        case Valor::Texto: return QString::fromUtf8(c.Literal);
        }
        return std::nullopt;
    }

    void blocoFechamento(Bloco bloco)
    {
        for (const Celula &c : L.Fechamento)
            if (const std::optional<QString> texto = valor(c, bloco))
                escreve(c.Linha, c.Coluna, *texto, c.Como);
    }

    TF_CertificadoInspecao &F;
    const Layout &L;
    TQuery *R;
    TRDprint *Pr;
    int i = 0;
    int ultimaLinhaItem = 0;
    double totalPeso = 0;
    double totalQuantidade = 0;
    QString remetente;
    QString consignatario;
    QString embarcador;
    QDateTime dataEmissao;
    QString T;
};

void imprime(TF_CertificadoInspecao *&F, int qual)
{
    TF_CertificadoInspecao &form = FormularioInformado(F);
    ExecutaImpressao(form, [&] { Impressao(form, layoutDe(qual)).Executa(); });
}

}  // namespace

void ImprimeCertificadoSanitarioDorvani(TF_CertificadoInspecao *&F) { imprime(F, 0); }
void ImprimeCertificadoSanitarioDorvaniPara(TF_CertificadoInspecao *&F) { imprime(F, 1); }
void ImprimeCertificadoSanitarioTrelbo(TF_CertificadoInspecao *&F) { imprime(F, 2); }
