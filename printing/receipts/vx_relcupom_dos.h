#pragma once
// The text-mode receipt printer: lines of plain characters in a fixed number
// of columns, with margins, aligned cells, wrapping, accent removal,
// abbreviation and the printers' control codes, written as raw bytes
// (Windows-1252, CR LF after every line) to a port, a file, a network printer
// or a queue (platform/os/rawprinter.h).
#include <QString>
#include <QStringList>
#include <QList>

#include <memory>

namespace os {
class RawOutput;
}

// The print setup; kept in the program's INI file under the printer's Name.
class TVXPrintSetup
{
  public:
    int Colunas = 0;
    QString Impressora;
    int ImpressoraIndex = 0;
    int MargemEsquerda = 0;
    int MargemDireita = 0;
    int MargemSuperior = 0;
    int MargemInferior = 0;
    bool Comprimir = false;
    bool Acentuar = false;
    bool Formatar = false;
    bool UsaAssignPrn = false;
};

enum TVXPtrAlinha { paDireita = 0, paCentro = 1, paEsquerda = 2 };

class TVXPrintDos
{
  public:
    TVXPrintDos();
    ~TVXPrintDos();
    TVXPrintDos(const TVXPrintDos &) = delete;
    TVXPrintDos &operator=(const TVXPrintDos &) = delete;

    // The INI section of the setup (empty: the section with the empty name).
    QString Name;
    TVXPrintSetup PrintSetup;
    bool ExecutaAbreviar = false;

    bool Aberta() const { return m_aberta; }

    void LoadConfig();
    void LoadConfigFile(const QString &fileName);
    void SaveConfig();

    // Opens the output; a failure is shown to the user and leaves the
    // printer closed, so the rest of the receipt writes nothing.
    void PtrStart();
    // Bottom lines, close, and a line added to "corta_tudo.dat".
    void PtrFinish();

    // A write error on an open output raises rtl::Exception.
    void WriteLine(const QString &text);
    void PtrLine(const QString &text);
    void PtrLineCenter(const QString &text);
    void PtrLineBreak(const QString &text);
    void PtrLineColumns(const QStringList &texts, const QList<TVXPtrAlinha> &alinhamentos,
                        const QList<int> &larguras, bool espaco);
    void PtrLineTrace(bool underscore);
    void PtrJumpLines(int count);
    void PtrCommand(const QString &text);
    void FmtNegrito(bool on);
    void FmtComprime(bool on);

    // Kind 0 bold, 1 italic, 2 double width, 3 condensed, 4 form feed;
    // another kind leaves the text as it was.
    static void GetPrintFormatCommand(int kind, bool on, QString &text);
    static QString Alinhar(const QString &text, TVXPtrAlinha alinhamento, int largura);
    static void Abreviar(const QString &text, int maximo, QString &resultado);
    static QString RemoveAcento(const QString &text);
    static QString OEMToStr(const QString &text);

  private:
    void escreve(const QString &line);

    bool m_aberta = false;
    std::unique_ptr<os::RawOutput> m_saida;
};
