#include "CertificadoEmoldurado.h"

#include "CertificadoComum.h"
#include "ImpressaoProtegida.h"

#include <RotinasTexto.h>
#include <core/exceptions.h>
#include <core/formatting.h>

#include <array>

using namespace certificado;

namespace {

enum class Moldura { Kelbrin, Marobi, Fenzolo, Orquim, Xovra };

class Corpo {
public:
    Corpo(TF_CertificadoInspecao &form, Moldura tipo) : F(form), tipo(tipo), R(form.Q_Relatorio), Pr(form.RDprint1) {}

    void Executa()
    {
        switch (tipo) {
        case Moldura::Kelbrin:
            comestivel = ComestivelDocumento(QStringLiteral("/*PRG#8641*/"));
            break;
        case Moldura::Orquim:
            ComestivelDocumento(QStringLiteral("/*PRG#8936*/"));
            break;
        case Moldura::Xovra:
            ComestivelDocumento(QStringLiteral("/*PRG#8992*/"));
            break;
        default:
            break;
        }
        geometria();

        R->First();
        capturaPrimeiraLinha();
        if (!R->IsEmpty())
            AtualizaLoteEntradaDocumento(F.TipoDocumento(), F.NumeroDocumento,
                                         tipo == Moldura::Marobi || tipo == Moldura::Fenzolo
                                             ? QStringLiteral("/*PRG# 6111*/")
                                             : QString());
        i = P;
        ultimaLinha = P;
        zeraTotais();
        int itens = 0;
        while (!R->Eof()) {
            if (paginaCheia())
                quebraPagina(true);
            imprimeItem();
            ++itens;
            totalQuantidade += Numero(R, QStringLiteral("QUANTIDADE"));
            totalPeso += Numero(R, QStringLiteral("PESO"));
            R->Next();
            ++i;
            ultimaLinha = i - 1;
            F.UltimoConsignatario = consignatario;
            F.UltimoDestino = destino;
            F.TotalQuantidade = totalQuantidade;
            F.TotalPeso = totalPeso;
            F.VerificaConsignatarioDestinoDiversos();
        }

        if (tipo == Moldura::Fenzolo)
            observacaoFenzolo(itens);
        else
            observacaoFatiada();
        moldura();
    }

private:
    void impF(int linha, int coluna, const QString &texto, TFonte fonte = comp17)
    {
        Pr->ImpF(linha, coluna, texto, fonte, clNone);
    }
    QString campo(const QString &nome) { return Texto(R, nome); }
    void zeraTotais()
    {
        totalPeso = 0;
        totalQuantidade = 0;
    }

    void geometria()
    {
        switch (tipo) {
        case Moldura::Kelbrin:
            if (comestivel == 1) {
                P = 15; N = 10; colunas = {4, 72, 92, 109};
            } else {
                P = 12; N = 12; colunas = {4, 76, 96, 113};
            }
            larguraQuantidade = 9;
            break;
        case Moldura::Marobi:
            P = 15; N = 22; colunas = {7, 93, 113, 130}; larguraQuantidade = 12;
            break;
        case Moldura::Fenzolo:
            base = MetodoC() ? -10 : 0;
            P = 12; N = 10;
            colunas = {base + 20, base + 98, base + 117, base + 137};
            larguraQuantidade = 12;
            break;
        case Moldura::Orquim:
            P = 14; N = 10; colunas = {5, 78, 95, 111}; larguraQuantidade = 9;
            break;
        case Moldura::Xovra:
            P = 12; N = 11; colunas = {7, 75, 95, 120}; larguraQuantidade = 9;
            break;
        }
    }

    void capturaPrimeiraLinha()
    {
        const bool editaveis = tipo == Moldura::Marobi || tipo == Moldura::Orquim || tipo == Moldura::Xovra;
        if (editaveis && NaoBranco(F.edit_consignatario))
            consignatario = F.edit_consignatario->Text();
        else
            consignatario = campo(QStringLiteral("CONSIGNATARIO"));
        if (tipo == Moldura::Xovra)
            consignatario = consignatario.left(34);
        destino = campo(QStringLiteral("DESTINO"));
        if (editaveis) {
            remetente = NaoBranco(F.edit_remetente) ? F.edit_remetente->Text() : campo(QStringLiteral("REMETENTE"));
            embarcador = NaoBranco(F.edit_embarcador) ? F.edit_embarcador->Text() : campo(QStringLiteral("EMBARCADOR"));
            dataEmissao = F.DataEmissao() > 0 ? DataDeDias(F.DataEmissao()) : Hoje();
        } else if (tipo == Moldura::Kelbrin) {
            dataEmissao = Hoje();
        }
    }

    bool paginaCheia() const { return tipo == Moldura::Marobi ? i - P >= N : i - P == N; }

    void imprimeItem()
    {
        impF(i, colunas[0], campo(QStringLiteral("DESCRICAO")));
        impF(i, colunas[1], CelulaPeso(Numero(R, QStringLiteral("PESO")), 15));
        impF(i, colunas[2], CelulaQuantidade(Numero(R, QStringLiteral("QUANTIDADE")), larguraQuantidade));
        impF(i, colunas[3], campo(QStringLiteral("NATUREZA_VOLUME")));
        if (tipo == Moldura::Marobi && F.CheckBox1->Checked()) {
            const QString validade = Trim(campo(QStringLiteral("producao_validade_produto")));
            if (!validade.isEmpty()) {
                ++i;
                impF(i, 7, validade + RepeteCaractere(QLatin1Char('*'), int(150 - validade.size())));
            }
        }
    }

    void quebraPagina(bool noLacoItens)
    {
        moldura();
        switch (tipo) {
        case Moldura::Kelbrin:
            impF(i, 124, QStringLiteral("CONTINUA..."));
            i = P;
            break;
        case Moldura::Marobi:
            if (noLacoItens) {
                i = P;
                impF(ultimaLinha, 135, QStringLiteral("CONTINUA..."));
            } else {
                impF(i, 135, QStringLiteral("CONTINUA..."));
                i = P;
            }
            break;
        case Moldura::Fenzolo:
            i = P;
            impF(ultimaLinha, base + 140, QStringLiteral("CONTINUA..."));
            break;
        case Moldura::Orquim:
        case Moldura::Xovra:
            impF(i, 125, QStringLiteral("CONTINUA..."));
            i = P;
            break;
        }
        Pr->Novapagina();
        zeraTotais();
    }

    void observacaoFatiada()
    {
        QString texto;
        int largura = 132;
        int coluna = 4;
        if (tipo == Moldura::Marobi) {
            texto = Trim(F.Memo1->Text());
            largura = 150;
            coluna = 7;
        } else {
            const QString separador = tipo == Moldura::Kelbrin ? QString() : QStringLiteral(" ");
            texto = Trim(F.edObsGeral->Text()) + separador + Trim(F.Memo1->Text()) + separador +
                    Trim(F.DBMemo1->Text());
            if (tipo == Moldura::Orquim) {
                coluna = 5;
            } else if (tipo == Moldura::Xovra) {
                largura = 130;
                coluna = 7;
            }
        }
        texto = JuntaLinhas(texto);
        if (!Trim(texto).isEmpty())
            texto = QStringLiteral("OBS: ") + texto;
        else
            texto.clear();
        while (!texto.isEmpty()) {
            if (paginaCheia())
                quebraPagina(false);
            QString pedaco = texto.left(largura);
            texto.remove(0, largura);
            pedaco += RepeteCaractere(QLatin1Char('*'), int(largura - pedaco.size()));
            impF(i, coluna, pedaco);
            ++i;
        }
        while (i - P < N) {
            impF(i, coluna, RepeteCaractere(QLatin1Char('*'), largura));
            ++i;
        }
    }

    void observacaoFenzolo(int itens)
    {
        if (itens > 9)
            impF(ultimaLinha, base + 140, QStringLiteral("FINALIZADO   "));
        if (F.Memo1->Lines()->Count() > 0 || !paginaCheia()) {
            if (paginaCheia())
                quebraPagina(false);
            if (i != P) {
                impF(i, base + 15, RepeteCaractere(QLatin1Char('*'), 89), normal);
                ++i;
            }
        }
        const QString texto = F.Memo1->Text();
        const int tamanho = int(Trim(texto).size());
        // A third slice holds characters 253 on: a text of 253 characters needs it.
        const int limites[3] = {1, 126, 252};
        for (int k = 0; k < 3 && tamanho > limites[k]; ++k) {
            if (paginaCheia())
                quebraPagina(false);
            impF(i, base + 15, F.RemoveQuebrasLinha(Trim(texto.mid(k * 126, 126))));
            ++i;
        }
    }

    void moldura()
    {
        // The frame prints the totals of its own page, also of a page of observation lines only.
        F.TotalQuantidade = totalQuantidade;
        F.TotalPeso = totalPeso;
        switch (tipo) {
        case Moldura::Fenzolo:
            F.ImprimeMolduraCertificadoFenzolo();
            break;
        case Moldura::Marobi:
            molduraMarobi();
            break;
        default:
            molduraKelbrinOrquimXovra();
            break;
        }
    }

    struct Cols {
        int notas, serie, peso, quantidade, temperatura;
        int pontoEmbarque, marca, origem, transporte, hora;   // rows T+2 .. T+6, left-hand block
        int lacre, remetente, consignatario, embarcador, destino;
        int viasLinha, vias;
        int dataLinha, dia, mes, ano;
    };

    void molduraKelbrinOrquimXovra()
    {
        Cols c{};
        bool blocoEsquerdo = true;
        bool sempreVias = false;
        bool local = false;
        if (tipo == Moldura::Kelbrin) {
            const bool ed = comestivel == 1;
            if (comestivel == 0)
                ++i;
            c = {22, 55, ed ? 72 : 76, ed ? 92 : 96, ed ? 109 : 113, 33, 33, 33, 33, 33,
                 89, 89, 89, 89, 89, 8, 71, 10, ed ? 94 : 75, ed ? 107 : 103, ed ? 130 : 121};
            blocoEsquerdo = ed;
            sempreVias = true;
            local = ed;
        } else if (tipo == Moldura::Orquim) {
            c = {20, 54, 78, 95, 111, 25, 24, 28, 25, 29, 93, 93, 94, 93, 92, 7, 61, 9, 95, 105, 134};
        } else {
            ++i;
            c = {25, 55, 75, 95, 120, 25, 23, 32, 25, 32, 87, 87, 89, 88, 84, 7, 64, 10, 87, 95, 132};
        }
        const int T = i;
        const bool desdobramento = F.CheckBox2->Checked();
        const bool diversos = F.ConsignatarioDestinoDiversos;

        impF(T, c.notas, Preenchido(F.edit_notas) ? F.edit_notas->Text() : campo(QStringLiteral("NOTAS")));
        impF(T, c.serie, F.edSerie->Text());
        impF(T, c.peso, CelulaPeso(totalPeso, 15));
        impF(T, c.quantidade, PreencheEsquerda(FormatFloat(QStringLiteral(",0.000"), totalQuantidade), 9));
        impF(T, c.temperatura, CelulaTemperatura(F));
        if (tipo != Moldura::Kelbrin)
            ++i;
        if (blocoEsquerdo) {
            impF(T + 2, c.pontoEmbarque, desdobramento ? F.edtPontoEmbarque->Text() : campo(QStringLiteral("PONTO_EMBARQUE")));
            impF(T + 3, c.marca, desdobramento ? F.edtMarca->Text() : campo(QStringLiteral("MARCA")));
            impF(T + 4, c.origem, desdobramento ? F.edtEstabelecimentoOrigem->Text() : CelulaEstabelecimentoOrigem(F));
            impF(T + 5, c.transporte, CelulaTransporte(F));
        }
        const QString hora = CelulaHoraLacre(F);
        if (!hora.isEmpty())
            impF(T + 6, c.hora, hora);
        impF(T + 6, c.lacre, campo(QStringLiteral("NUMERO_LACRE")));
        QString rem = remetente;
        QString emb = embarcador;
        if (tipo == Moldura::Kelbrin) {
            rem = campo(QStringLiteral("REMETENTE"));
            emb = campo(QStringLiteral("EMBARCADOR"));
        }
        impF(T + 2, c.remetente, desdobramento ? F.edtRemetente->Text() : rem);
        QString cons;
        if (Preenchido(F.edit_consignatario))
            cons = tipo == Moldura::Xovra ? F.edit_consignatario->Text().left(34) : F.edit_consignatario->Text();
        else
            cons = diversos ? QStringLiteral("DIVERSOS") : consignatario;
        impF(T + 3, c.consignatario, cons);
        impF(T + 4, c.embarcador, desdobramento ? F.edtEmbarcador->Text() : emb);
        impF(T + 5, c.destino, Preenchido(F.edit_destino) ? F.edit_destino->Text()
                                                          : diversos ? QStringLiteral("DIVERSOS")
                                                                     : campo(QStringLiteral("DESTINO")));
        if (tipo != Moldura::Kelbrin || local) {
            const QString vias = CelulaVias(F, sempreVias);
            if (!vias.isEmpty())
                impF(T + c.viasLinha, c.vias, vias);
        }
        if (local)
            impF(T + 10, 62, PreencheEsquerda(Texto(F.Q_Empresa, QStringLiteral("CIDADE")) + QLatin1Char(','), 30));
        const CelulasData data = DataEmCelulas(dataEmissao, true);
        impF(T + c.dataLinha, c.dia, data.Dia, normal);
        impF(T + c.dataLinha, c.mes, data.Mes, normal);
        impF(T + c.dataLinha, c.ano, data.Ano, normal);
    }

    void molduraMarobi()
    {
        const bool desdobramento = F.CheckBox2->Checked();
        const bool diversos = F.ConsignatarioDestinoDiversos;
        impF(38, 20, Preenchido(F.edit_notas) ? F.edit_notas->Text() : campo(QStringLiteral("NOTAS")));
        impF(38, 78, F.edSerie->Text());
        impF(38, 93, CelulaPeso(totalPeso, 15));
        impF(38, 130, CelulaTemperatura(F));
        impF(41, 29, desdobramento ? F.edtPontoEmbarque->Text() : campo(QStringLiteral("PONTO_EMBARQUE")));
        impF(41, 96, desdobramento ? F.edtRemetente->Text() : remetente);
        impF(42, 28, desdobramento ? F.edtMarca->Text() : campo(QStringLiteral("MARCA")));
        impF(42, 98, Preenchido(F.edit_consignatario) ? F.edit_consignatario->Text()
                     : diversos                        ? QStringLiteral("DIVERSOS")
                                                       : consignatario);
        if (desdobramento)
            impF(43, 35, F.edtEstabelecimentoOrigem->Text());
        else if (MetodoC())
            impF(43, 35, CelulaEstabelecimentoOrigem(F));
        impF(43, 95, desdobramento ? F.edtEmbarcador->Text() : embarcador);
        impF(44, 28, campo(QStringLiteral("MEIO_TRANSPORTE")));
        impF(44, 93, Preenchido(F.edit_destino) ? F.edit_destino->Text()
                     : diversos                  ? QStringLiteral("DIVERSOS")
                                                 : campo(QStringLiteral("DESTINO")));
        const QString hora = CelulaHoraLacre(F);
        if (!hora.isEmpty())
            impF(45, 43, hora);
        impF(46, 25, campo(QStringLiteral("NUMERO_LACRE")));
        const QString vias = CelulaVias(F, false);
        if (!vias.isEmpty())
            impF(47, 94, vias);
        impF(51, 67, PreencheEsquerda(campo(QStringLiteral("CIDADE")), 24), normal);
        const CelulasData data = DataEmCelulas(dataEmissao, false);
        impF(51, 115, data.Dia, normal);
        impF(51, 124, data.Mes, normal);
        impF(51, 152, data.Ano, normal);
    }

    TF_CertificadoInspecao &F;
    Moldura tipo;
    TQuery *R;
    TRDprint *Pr;
    int comestivel = 0;
    int P = 12;
    int N = 10;
    int base = 0;
    std::array<int, 4> colunas{};
    int larguraQuantidade = 9;
    int i = 12;
    int ultimaLinha = 12;
    double totalPeso = 0;
    double totalQuantidade = 0;
    QString consignatario;
    QString destino;
    QString remetente;
    QString embarcador;
    QDateTime dataEmissao;
};

void imprime(TF_CertificadoInspecao *&F, Moldura tipo)
{
    TF_CertificadoInspecao &form = FormularioInformado(F);
    ExecutaImpressao(form, [&] { Corpo(form, tipo).Executa(); });
}

}  // namespace

void TF_CertificadoInspecao::ImprimeMolduraCertificadoFenzolo()
{
    TQuery *R = Q_Relatorio;
    TRDprint *Pr = RDprint1;
    const int M = MargemColuna;
    const bool modoC = MetodoC();
    const bool imprimeDados = Numero(Q_Verifica_Imprime_Dados, QStringLiteral("IMPRIME_DADOS_CERTIFICADO")) == 1;
    const bool desdobramento = CheckBox2->Checked();
    auto imp = [&](int linha, int coluna, const QString &texto, TFonte fonte = comp17) {
        Pr->ImpF(linha, M + coluna, texto, fonte, clNone);
    };
    auto campo = [&](const QString &nome) { return Texto(R, nome); };

    // Every frame prints the totals its body handed over for this page, in both modes.
    TotalQuantidadeAnterior = TotalQuantidade;
    TotalPesoAnterior = TotalPeso;
    if (modoC) {
        imp(22, 80, QStringLiteral("Totais"));
        imp(22, 88, CelulaPeso(TotalPesoAnterior, 15));
        imp(22, 107, CelulaQuantidade(TotalQuantidadeAnterior, 12));
    } else {
        imp(23, 77, CelulaPeso(TotalPesoAnterior, 15));
        imp(23, 97, CelulaQuantidade(TotalQuantidadeAnterior, 10));
    }
    const QString notas = Preenchido(edit_notas) ? edit_notas->Text() : campo(QStringLiteral("NOTAS"));
    imp(23, modoC ? 25 : 30, notas);
    imp(23, modoC ? 75 : 60, edSerie->Text());
    imp(23, modoC ? 129 : 113, CelulaTemperatura(*this));
    if (modoC)
        imp(24, 5, edObsGeral->Text(), expandido);
    else
        imp(25, 15, edObsGeral->Text(), expandido);
    if (modoC) {
        imp(25, 28, desdobramento ? edtPontoEmbarque->Text() : campo(QStringLiteral("PONTO_EMBARQUE")));
        imp(25, 92, desdobramento           ? edtRemetente->Text()
                    : Preenchido(edit_remetente) ? edit_remetente->Text()
                                                 : campo(QStringLiteral("REMETENTE")));
    }
    if (imprimeDados)
        imp(26, 37, Texto(Q_Empresa, QStringLiteral("CIDADE")));
    if (!modoC && imprimeDados)
        imp(26, 103, Texto(Q_Empresa, QStringLiteral("NOME_EMPRESA")));
    imp(modoC ? 26 : 27, modoC ? 27 : 33,
        desdobramento ? edtMarca->Text() : modoC ? QStringLiteral("FENZOLO") : campo(QStringLiteral("MARCA")));
    imp(modoC ? 26 : 27, modoC ? 96 : 103,
        Preenchido(edit_consignatario) ? edit_consignatario->Text()
        : ConsignatarioDestinoDiversos ? QStringLiteral("DIVERSOS")
                                       : ConsignatarioAnterior);
    if (modoC) {
        imp(27, 36, desdobramento ? edtEstabelecimentoOrigem->Text() : campo(QStringLiteral("ESTABELECIMENTO_ORIGEM")));
        imp(27, 93, desdobramento ? edtEmbarcador->Text() : campo(QStringLiteral("EMBARCADOR")));
    }
    if (imprimeDados)
        imp(28, 47, QStringLiteral("S.I.F. ") + campo(QStringLiteral("SIF")));
    if (!modoC && imprimeDados)
        imp(28, 103, Texto(Q_Empresa, QStringLiteral("NOME_EMPRESA")));
    if (modoC)
        imp(27, 52, QStringLiteral("S.I.F."));
    ListaSIF(*this, Pr, modoC ? 27 : 28, modoC ? 58 : 52);
    if (modoC)
        imp(28, 27, campo(QStringLiteral("MEIO_TRANSPORTE")));
    else if (imprimeDados)
        imp(29, 39, QStringLiteral("Rodoviário - ") + campo(QStringLiteral("MEIO_TRANSPORTE")));
    else
        imp(29, 35, campo(QStringLiteral("MEIO_TRANSPORTE")));
    imp(modoC ? 28 : 29, modoC ? 88 : 96,
        Preenchido(edit_destino)       ? edit_destino->Text()
        : ConsignatarioDestinoDiversos ? QStringLiteral("DIVERSOS")
                                       : campo(QStringLiteral("DESTINO")));
    if (modoC) {
        const QString observacao = campo(QStringLiteral("OBSERVACAO_CERTIFICADO"));
        if (!Trim(observacao).isEmpty()) {
            imp(29, 74, RemoveQuebrasLinha(Trim(observacao.left(82))));
            const QString resto = observacao.mid(82);
            if (!Trim(resto).isEmpty())
                imp(30, 74, RemoveQuebrasLinha(Trim(resto.left(82))));
        }
    }
    const QString hora = CelulaHoraLacre(*this);
    if (!hora.isEmpty())
        imp(modoC ? 29 : 30, modoC ? 39 : 47, hora);
    imp(30, modoC ? 20 : 100, campo(QStringLiteral("NUMERO_LACRE")));
    const QString vias = CelulaVias(*this, false);
    if (!vias.isEmpty())
        imp(31, modoC ? 93 : 87, vias);
    if (!imprimeDados)
        imp(modoC ? 33 : 34, modoC ? 71 : 55, Texto(Q_Empresa, QStringLiteral("CIDADE")), normal);

    QDateTime data;
    if (DataEmissao() > 0)
        data = DataDeDias(DataEmissao());
    else if (!R->IsEmpty())
        data = R->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime();
    const CelulasData d = DataEmCelulas(data, false);
    int linha = 34, dia = 94, mes = 106, ano = 135;
    if (modoC && !imprimeDados) {
        linha = 33; dia = 109; mes = 121; ano = 150;
    } else if (modoC) {
        dia = 84; mes = 96; ano = 125;
    }
    imp(linha, dia, d.Dia, normal);
    imp(linha, mes, d.Mes, normal);
    imp(linha, ano, d.Ano, normal);
}

void ImprimeCertificadoSanitarioKelbrin(TF_CertificadoInspecao *&F) { imprime(F, Moldura::Kelbrin); }
void ImprimeCertificadoSanitarioMarobi(TF_CertificadoInspecao *&F) { imprime(F, Moldura::Marobi); }
void ImprimeCertificadoSanitarioFenzolo(TF_CertificadoInspecao *&F) { imprime(F, Moldura::Fenzolo); }
void ImprimeCertificadoSanitarioOrquim(TF_CertificadoInspecao *&F) { imprime(F, Moldura::Orquim); }
void ImprimeCertificadoSanitarioXovraAlimentos(TF_CertificadoInspecao *&F) { imprime(F, Moldura::Xovra); }
