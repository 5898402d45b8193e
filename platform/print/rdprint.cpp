/*
 * Records a print job as a log of pages and cells, without laying anything out. The write methods
 * lead to accept, which checks the position, opens a job if none is open and appends a cell to the
 * last page. Novapagina fixes the geometry of the page it ends and adds another, and Fechar hands
 * the whole object to RDprintOutput. While open_ is true, pages_ holds at least one page, which
 * the pages_.back() calls rely on.
 */
#include "rdprint.h"

#include <algorithm>

QString TFonte::ToString() const
{
    static const char *const names[] = {"negrito", "italico", "sublinhado", "expandido", "normal",
                                        "comp12",  "comp17",  "comp20",     "comp15"};
    QStringList parts;
    for (int bit = 0; bit < 16; ++bit) {
        if (!((bits_ >> bit) & 1u))
            continue;
        // The names are indexed by the bit numbers of TTipoFonte, so both must keep the same
        // order. A bit with no name is shown as its number: bits 0x201 give "[negrito,9]".
        parts << (bit < int(std::size(names)) ? QString::fromLatin1(names[bit]) : QString::number(bit));
    }
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

double CaracteresPorPolegada(TTamanhoFonte size)
{
    switch (size) {
    case S10cpp: return 10;
    case S12cpp: return 12;
    case S15cpp: return 15;
    case S17cpp: return 17;
    case S20cpp: return 20;
    }
    return 10;
}

int LinhasPorPolegada(TLinhasPorPolegada lpp)
{
    return lpp == Oito ? 8 : 6;
}

double CaracteresPorPolegada(TFonte font, TTamanhoFonte padrao)
{
    double cpi = CaracteresPorPolegada(padrao);
    // Lowest bit first, so a set holding several pitch kinds always gives the same answer.
    if (font.Contains(normal))
        cpi = 10;
    else if (font.Contains(comp12))
        cpi = 12;
    else if (font.Contains(comp17))
        cpi = 17;
    else if (font.Contains(comp20))
        cpi = 20;
    else if (font.Contains(comp15))
        cpi = 15;
    // Halving comes last, so it applies to the set's own pitch as well as to the default: comp17
    // with expandido gives 8.5, and expandido alone on an S12cpp default gives 6.
    return font.Contains(expandido) ? cpi / 2 : cpi;
}

int TRDPagina::MaiorLinha() const
{
    int m = 0;
    for (const TRDCelula &c : Celulas)
        m = std::max(m, c.Linha);
    return m;
}

int TRDPagina::Altura() const
{
    return std::max(Geometria.Linhas, MaiorLinha());
}

QString MensagemPosicaoInvalida(int linha, int coluna)
{
    return QStringLiteral("Erro #09 - (POSIÇÃO INVÁLIDA) Linha %1, Coluna %2").arg(linha).arg(coluna);
}

TRDprint::TRDprint(TComponent *AOwner) : TComponent(AOwner) {}

TRDprint::~TRDprint() = default;

TRDGeometria TRDprint::GeometriaAtual() const
{
    TRDGeometria g;
    g.Linhas = TamanhoQteLinhas;
    g.Colunas = TamanhoQteColunas;
    g.LPP = TamanhoQteLPP;
    g.FontePadrao = FonteTamanhoPadrao;
    g.Margens = Margens;
    return g;
}

void TRDprint::Abrir()
{
    pages_.clear();
    sequence_ = 0;
    TRDPagina first;
    first.Numero = 1;
    first.Geometria = GeometriaAtual();
    pages_.push_back(std::move(first));
    open_ = true;
}

void TRDprint::Abrir(const QString &titulo, bool preview, int linhas)
{
    // The settings must be stored before Abrir(), which copies the geometry into page 1.
    Titulo = titulo;
    Preview = preview;
    TamanhoQteLinhas = linhas;
    Abrir();
}

void TRDprint::ensureOpen()
{
    if (!open_)
        Abrir();
}

void TRDprint::Fechar()
{
    if (!open_)
        return;
    // Geometry and state are settled before the output runs, so if the output throws, the job is
    // already closed and its pages are still readable.
    pages_.back().Geometria = GeometriaAtual();
    open_ = false;
    if (Preview)
        RDprintOutput().Preview(*this);
    else
        RDprintOutput().Print(*this);
}

void TRDprint::Abortar()
{
    pages_.clear();
    open_ = false;
}

bool TRDprint::refuse(int linha, int coluna)
{
    if (OnErro)
        OnErro(this, MensagemPosicaoInvalida(linha, coluna), linha, coluna);
    return false;
}

bool TRDprint::accept(int linha, int coluna, const QString &texto, TFonte fonte, TColor cor, bool regua)
{
    // Only the first column of the text is tested, so a long text may run past TamanhoQteColunas.
    // The test precedes ensureOpen, so a refused write neither opens a job nor drops the pages of
    // the last one.
    if (linha <= 0 || linha >= 1000 || coluna <= 0 || coluna >= 1000 || coluna > TamanhoQteColunas)
        return refuse(linha, coluna);
    ensureOpen();
    TRDCelula cell;
    cell.Linha = linha;
    cell.Coluna = coluna;
    cell.Texto = texto;
    cell.Fonte = fonte;
    cell.Cor = cor;
    cell.Sequencia = ++sequence_;
    cell.Regua = regua;
    pages_.back().Celulas.push_back(std::move(cell));
    return true;
}

bool TRDprint::ImpF(int linha, int coluna, const QString &texto, TFonte fonte, TColor cor)
{
    return accept(linha, coluna, texto, fonte, cor, false);
}

bool TRDprint::Imp(int linha, int coluna, const QString &texto)
{
    return accept(linha, coluna, texto, TFonte(), clNone, false);
}

bool TRDprint::ImpD(int linha, int colunaFinal, const QString &texto, TFonte fonte, TColor cor)
{
    // The end column is tested here and the start column in accept, so the error event names the
    // one that failed. With colunaFinal 20, "1234" starts at 17; with colunaFinal 3, "12345" would
    // start at -1 and is refused there.
    if (linha <= 0 || linha >= 1000 || colunaFinal <= 0 || colunaFinal >= 1000 || colunaFinal > TamanhoQteColunas)
        return refuse(linha, colunaFinal);
    // An empty text ends where it starts.
    const int start = colunaFinal - std::max<int>(int(texto.size()), 1) + 1;
    return accept(linha, start, texto, fonte, cor, false);
}

bool TRDprint::ImpLinhaHorizontal(int linha, int colunaInicial, int colunaFinal)
{
    // Both ends count: columns 3 to 10 give 8 dashes. An end before the start gives an empty text,
    // which is logged as a cell but prints nothing.
    const int n = colunaFinal - colunaInicial + 1;
    return accept(linha, colunaInicial, QString(std::max(n, 0), QLatin1Char('-')), TFonte(), clNone, true);
}

void TRDprint::Novapagina()
{
    ensureOpen();
    pages_.back().Geometria = GeometriaAtual();
    const int number = int(pages_.size()) + 1;
    TRDPagina next;
    next.Numero = number;
    next.Geometria = GeometriaAtual();
    pages_.push_back(std::move(next));
    // A handler that breaks the page itself must not run again for the page it made.
    if (OnNovaPagina && !inNewPageEvent_) {
        inNewPageEvent_ = true;
        try {
            OnNovaPagina(this, number);
        } catch (...) {
            inNewPageEvent_ = false;
            throw;
        }
        inNewPageEvent_ = false;
    }
}

const std::vector<TRDPagina> &TRDprint::Paginas() const
{
    // The stored geometry of the open page is only a snapshot, so it is refreshed on reading,
    // which is why pages_ is mutable. The reference is to the live list: a later Novapagina or
    // Abrir can invalidate references to its pages.
    if (open_ && !pages_.empty())
        pages_.back().Geometria = GeometriaAtual();
    return pages_;
}

const TRDPagina &TRDprint::Pagina(int numero) const
{
    const auto &pages = Paginas();
    if (numero < 1 || numero > int(pages.size()))
        throw ERDprintError(QStringLiteral("The print job has no page %1").arg(numero));
    return pages[size_t(numero - 1)];
}
