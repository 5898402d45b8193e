// The dot-matrix printer object: a print job made of pages of text cells addressed by row and
// column (both from 1), written in any order, each with its font set. The cells of every page are
// kept in a log in the order they were written; the renderers (rdprint_render.h) turn that log
// into text pages, an ESC/P byte stream for an Epson-compatible printer, or painted pages for the
// preview, a PDF file or a sheet printer.
//
//     RDprint1->Abrir(QStringLiteral("Impressão de Pedidos"), preview, 66);
//     RDprint1->ImpF(2, 2, QStringLiteral("PEDIDO 1234"), {normal}, clNone);
//     RDprint1->Novapagina();
//     ...
//     RDprint1->Fechar();   // to the preview or the printer, through RDprintOutput()
#pragma once

#include <ui/component.h>
#include <ui/uitypes.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

// A failure of the printer object's output (a port or file that cannot be written, no printer).
class ERDprintError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("ERDprintError"); }
};

// Font kinds; a cell's font set holds some of them. The numbers are the bits of the set.
enum TTipoFonte : std::uint8_t {
    negrito = 0,
    italico = 1,
    sublinhado = 2,
    expandido = 3,   // double width: half the pitch
    normal = 4,      // 10 characters an inch
    comp12 = 5,      // 12 characters an inch
    comp17 = 6,      // 17 characters an inch (condensed)
    comp20 = 7,      // 20 characters an inch (condensed elite)
    comp15 = 8,      // 15 characters an inch
};

// A set of font kinds, 16 bits wide. The empty set means the printer's default pitch
// (`FonteTamanhoPadrao`) with no attribute.
class TFonte {
public:
    constexpr TFonte() = default;
    constexpr TFonte(TTipoFonte kind) : bits_(std::uint16_t(1u << kind)) {}
    constexpr TFonte(std::initializer_list<TTipoFonte> kinds)
    {
        for (TTipoFonte k : kinds)
            bits_ = std::uint16_t(bits_ | (1u << k));
    }
    static constexpr TFonte FromBits(std::uint16_t bits)
    {
        TFonte f;
        f.bits_ = bits;
        return f;
    }

    constexpr std::uint16_t Bits() const { return bits_; }
    constexpr bool Contains(TTipoFonte kind) const { return (bits_ >> kind) & 1u; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr TFonte operator|(TFonte o) const { return FromBits(std::uint16_t(bits_ | o.bits_)); }
    constexpr bool operator==(const TFonte &) const = default;

    // "[comp17]", "[negrito,normal]", "[]": for messages and test output.
    QString ToString() const;

private:
    std::uint16_t bits_ = 0;
};

// Default pitch of the printer: characters an inch.
enum TTamanhoFonte : std::uint8_t { S10cpp, S12cpp, S15cpp, S17cpp, S20cpp };
// Line spacing: six or eight lines an inch.
enum TLinhasPorPolegada : std::uint8_t { Seis, Oito };

// Characters an inch of a default pitch; lines an inch of a spacing.
double CaracteresPorPolegada(TTamanhoFonte size);
int LinhasPorPolegada(TLinhasPorPolegada lpp);
// Characters an inch of a cell written with `font` on a printer whose default pitch is
// `padrao`: the font set's pitch kind (the lowest bit among normal, comp12, comp15, comp17,
// comp20 when a set holds several), else the default; halved by `expandido`.
double CaracteresPorPolegada(TFonte font, TTamanhoFonte padrao);

// Margins of the painted page, in millimetres. The ESC/P stream applies the left one to its
// horizontal positions and the top one as a paper advance at the top of each page.
struct TRDMargens {
    double Esquerda = 0;
    double Superior = 0;
    double Direita = 0;
    double Inferior = 0;
    bool operator==(const TRDMargens &) const = default;
};

// The page geometry in force when a page was output.
struct TRDGeometria {
    int Linhas = 66;    // lines a page (TamanhoQteLinhas)
    int Colunas = 80;   // columns a line (TamanhoQteColunas)
    TLinhasPorPolegada LPP = Seis;
    TTamanhoFonte FontePadrao = S10cpp;
    TRDMargens Margens;
};

// One accepted write, as it was made.
struct TRDCelula {
    int Linha = 0;
    int Coluna = 0;        // the first column of the text (for a right-aligned text, computed)
    QString Texto;         // as given; renderers replace control characters by blanks
    TFonte Fonte;
    TColor Cor = clNone;
    int Sequencia = 0;     // order of the write within the job, from 1
    bool Regua = false;    // a horizontal rule: a run of '-' that the painted page draws as a line
};

struct TRDPagina {
    int Numero = 0;   // from 1
    std::vector<TRDCelula> Celulas;   // in the order written
    TRDGeometria Geometria;

    // The highest row written (0 without cells).
    int MaiorLinha() const;
    // Rows the page spans: the page length, or more when a cell was written below it.
    int Altura() const;
};

class TRDprint;
// A refused cell: the message ("Erro #09 - (POSIÇÃO INVÁLIDA) Linha 0, Coluna 5"), row, column.
using TRDErroEvent = std::function<void(TRDprint *Sender, const QString &Mensagem, int Linha, int Coluna)>;
// A new page has started (its number); cells written here go on that page.
using TRDNovaPaginaEvent = std::function<void(TRDprint *Sender, int Pagina)>;

class TRDprint : public TComponent {
public:
    explicit TRDprint(TComponent *AOwner = nullptr);
    ~TRDprint() override;

    // Page geometry. Written at any time; a page is output with the values in force when it
    // ends (Novapagina or Fechar). The refusal rule reads TamanhoQteColunas at each write.
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    TLinhasPorPolegada TamanhoQteLPP = Seis;
    TTamanhoFonte FonteTamanhoPadrao = S10cpp;
    TRDMargens Margens;

    // Job settings read by Fechar: the title (document name, caption of the preview), whether the
    // job goes to the preview, and the raw port: a device or file that receives the ESC/P stream
    // when the job is printed (empty = the system's printer, painted).
    QString Titulo;
    bool Preview = false;
    QString Porta;

    // Events; unassigned means silent.
    TRDErroEvent OnErro;
    TRDNovaPaginaEvent OnNovaPagina;

    // Opens a job: drops the pages of an earlier job and starts page 1.
    void Abrir();
    void Abrir(const QString &titulo, bool preview, int linhas);
    // Ends the job and sends it to the preview or the printer (see RDprintOutput). A job that was
    // not opened has nothing to output. The pages stay readable until the next job opens.
    void Fechar();
    // Ends the job without output and drops its pages.
    void Abortar();
    bool Aberto() const { return open_; }

    // Writes one text cell. Refused (false, error event) when the row is <= 0 or >= 1000, or the
    // column is <= 0, >= 1000 or beyond TamanhoQteColunas; rows beyond the page length are kept.
    // Writing without an open job opens one.
    bool ImpF(int linha, int coluna, const QString &texto, TFonte fonte, TColor cor = clNone);
    // ImpF with the empty font set: the default pitch.
    bool Imp(int linha, int coluna, const QString &texto);
    // A text whose last character falls on column `colunaFinal`. The end column follows the
    // refusal rule; a text that would start left of column 1 is refused at its start column.
    bool ImpD(int linha, int colunaFinal, const QString &texto, TFonte fonte = {}, TColor cor = clNone);
    // A horizontal rule over columns colunaInicial..colunaFinal (a run of '-' in text and on the
    // dot-matrix printer, a line on painted pages). Refused like a cell at colunaInicial.
    bool ImpLinhaHorizontal(int linha, int colunaInicial, int colunaFinal);
    // Ends the current page and starts the next; then runs the new-page event.
    void Novapagina();

    // Pages of the current (or last) job; the page being written is last, with the geometry in
    // force now.
    const std::vector<TRDPagina> &Paginas() const;
    int QuantidadePaginas() const { return int(pages_.size()); }
    int PaginaAtual() const { return int(pages_.size()); }
    const TRDPagina &Pagina(int numero) const;   // from 1; throws ERDprintError out of range

    TRDGeometria GeometriaAtual() const;

private:
    bool refuse(int linha, int coluna);
    bool accept(int linha, int coluna, const QString &texto, TFonte fonte, TColor cor, bool regua);
    void ensureOpen();

    mutable std::vector<TRDPagina> pages_;
    bool open_ = false;
    int sequence_ = 0;
    bool inNewPageEvent_ = false;
};

// The text of a refusal, as the error event receives it.
QString MensagemPosicaoInvalida(int linha, int coluna);

// Where closed jobs go. The platform's own sends a preview to a plain viewer window and prints
// either raw to TRDprint::Porta or painted on the system's default printer; the host or the
// module installs its own (its preview window), tests a recorder.
class IRDprintOutput {
public:
    virtual ~IRDprintOutput() = default;
    virtual void Preview(const TRDprint &job) = 0;
    virtual void Print(const TRDprint &job) = 0;
};

IRDprintOutput &RDprintOutput();
// Installs a service (nullptr = the platform's own again).
void SetRDprintOutput(IRDprintOutput *output);
