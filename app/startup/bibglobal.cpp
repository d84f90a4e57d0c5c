/*
 * Holds the program's identity in global strings and answers which functions the running edition
 * has. IdentificarPrograma fills the identity; while it is empty, IdentificaSistema looks for an
 * edition's configuration file instead. The Tem functions compare that answer with fixed lists of
 * edition codes, and LerNomenclatura uses it to choose wording. SetSplash and GravarIdentificacao
 * read the globals directly, without the file search, so the identity has to be set before them.
 */
#include "bibglobal.h"

#include "vx_cripto.h"
#include "vx_inifile.h"
#include "vx_splashscreen.h"
#include "vx_trataerros.h"

#include <QFile>
#include <QSaveFile>

#include <array>
#include <initializer_list>
#include <stdexcept>

QString AplicacaoTitulo;
QString SistemaCodigo;
QString SistemaIdentificacao;
int SistemaCodigoNumerico = 0;
// A value here overrides the file search in IdentificaArquivo; the search does not store its own
// result.
QString SistemaArquivoConfig;

// Until this runs the strings are empty and the number is 0, so the edition comes from the files
// and GravarIdentificacao writes nothing.
void IdentificarPrograma()
{
    AplicacaoTitulo = QStringLiteral("TERVALO");
    SistemaCodigo = QStringLiteral("TERVALO");
    SistemaIdentificacao = QStringLiteral("TERVALO");
    SistemaCodigoNumerico = 33;
}

namespace {

struct TEdicaoArquivo
{
    const char *arquivo; // without ".INI"
    const char *edicao;
};

// The configuration files of the editions, in probe order.
constexpr std::array<TEdicaoArquivo, 15> kEdicaoArquivos{{
    {"PALMIRONX", "PALMIRO"},
    {"TERVALONXCORE", "TERVALO"},
    {"MORLIVANX", "MORLIVA"},
    {"VELTRISANX", "VELTRISA"},
    {"NIVARTENX", "NIVARTE"},
    {"DUVESCANX", "DUVESCA"},
    {"SOLIDRANX", "SOLIDRA"},
    {"BRELANONX", "BRELANO"},
    {"QUANTERANX", "QUANTERA"},
    {"ZOPRANANX", "ZOPRANA"},
    {"BRELANOPRIMENX", "BRELANO PRIME"},
    {"MAKRIDONX", "MAKRIDO"},
    {"HALDERONX", "HALDERO"},
    {"BRELANOBASENX", "BRELANO BASE"},
    {"CORVELANX", "CORVELA"},
}};

struct TEdicaoDescricao
{
    const char *codigo;
    const char *descricao;
};

// Searched by SistemaCodigo. PDV and RUVETO have a description but no entry among the
// configuration files, so the file search never yields them.
constexpr std::array<TEdicaoDescricao, 17> kEdicaoDescricoes{{
    {"PDV", "Ponto de Venda"},
    {"BRELANO", "Gestão Comercial Integrada"},
    {"BRELANO BASE", "Gestão Comercial Integrada"},
    {"BRELANO PRIME", "Gestão Comercial Integrada p/ Lanchonetes"},
    {"DUVESCA", "Gestão Comercial p/ Distribuidoras"},
    {"MORLIVA", "Gestão Comercial p/ Disk Refeições"},
    {"NIVARTE", "Gestão Comercial p/ Bares e Casas Noturnas"},
    {"PALMIRO", "Gestão Comercial p/ Padarias"},
    {"CORVELA", "Gestão Comercial p/ Confeitarias"},
    {"ZOPRANA", "Gestão Comercial p/ Pizzarias"},
    {"RUVETO", "Gestão Comercial p/ Representantes"},
    {"VELTRISA", "Gestão Comercial p/ Vidraçarias"},
    {"SOLIDRA", "Gestão de Salões de Beleza"},
    {"TERVALO", "Gestão de Lojas de Informática"},
    {"QUANTERA", "Gestão p/ Assistências Técnicas"},
    {"MAKRIDO", "Gestão de Oficinas"},
    {"HALDERO", "Gestão de Comércio e Locação de Equipamentos"},
}};

void traceBibGlobal(const char *nome, const char *codigo)
{
    TraceExec(nome, codigo);
}

// Whether the running edition is one of the given codes.
bool edicaoEntre(std::initializer_list<const char *> codigos)
{
    // Asked once for the whole list, since each call may probe the disk. The match is exact:
    // BRELANO does not cover BRELANO BASE.
    const QString e = IdentificaSistema();
    for (const char *c : codigos)
        if (e == QString::fromUtf8(c))
            return true;
    return false;
}

} // namespace

// The set identity wins; otherwise the files decide, again on each call, as nothing is cached.
QString IdentificaSistema()
{
    traceBibGlobal("IdentificaSistema", "BIBGLOBAL01");
    if (!SistemaIdentificacao.isEmpty())
        return SistemaIdentificacao;
    QString resultado;
    // The loop does not stop at a hit, so the last existing file wins: with both PALMIRONX.INI and
    // CORVELANX.INI present the answer is CORVELA. With none it is empty.
    for (const TEdicaoArquivo &a : kEdicaoArquivos)
        if (QFile::exists(IniFile(QString::fromLatin1(a.arquivo))))
            resultado = QString::fromLatin1(a.edicao);
    return resultado;
}

QString IniFile(const QString &Nome)
{
    traceBibGlobal("IniFile", "BIBGLOBAL02");
    return GetDirConfig(Nome + QStringLiteral(".INI"));
}

// Searches in the same order with the same last-wins rule as IdentificaSistema, so when both
// search, path and edition belong together.
QString IdentificaArquivo()
{
    traceBibGlobal("IdentificaArquivo", "BIBGLOBAL03");
    if (!SistemaArquivoConfig.isEmpty())
        return SistemaArquivoConfig;
    QString resultado;
    for (const TEdicaoArquivo &a : kEdicaoArquivos) {
        const QString f = IniFile(QString::fromLatin1(a.arquivo));
        if (QFile::exists(f))
            resultado = f;
    }
    return resultado;
}

bool TemReserva()
{
    traceBibGlobal("TemReserva", "BIBGLOBAL04");
    return edicaoEntre({"NIVARTE"});
}

bool TemCalculoMedidas()
{
    traceBibGlobal("TemCalculoMedidas", "BIBGLOBAL05");
    return edicaoEntre({"VELTRISA"});
}

// The lists are independent of each other: a new edition has to be added to each function it
// should enable.
bool TemBalanca()
{
    traceBibGlobal("TemBalanca", "BIBGLOBAL06");
    return edicaoEntre({"BRELANO", "BRELANO PRIME", "NIVARTE", "ZOPRANA", "PALMIRO", "MORLIVA", "CORVELA"});
}

// The same six editions as TemConsuma; TemProducaoProgramada narrows them to two.
bool TemProducao()
{
    traceBibGlobal("TemProducao", "BIBGLOBAL07");
    return edicaoEntre({"CORVELA", "PALMIRO", "BRELANO PRIME", "NIVARTE", "ZOPRANA", "MORLIVA"});
}

bool TemProducaoProgramada()
{
    traceBibGlobal("TemProducaoProgramada", "BIBGLOBAL08");
    return edicaoEntre({"CORVELA", "PALMIRO"});
}

bool TemConsuma()
{
    traceBibGlobal("TemConsuma", "BIBGLOBAL09");
    return edicaoEntre({"BRELANO PRIME", "NIVARTE", "ZOPRANA", "PALMIRO", "CORVELA", "MORLIVA"});
}

bool TemServico()
{
    traceBibGlobal("TemServico", "BIBGLOBAL10");
    return edicaoEntre({"TERVALO", "QUANTERA", "MAKRIDO"});
}

bool TemAgendaEncomenda()
{
    traceBibGlobal("TemAgendaEncomenda", "BIBGLOBAL11");
    return edicaoEntre({"CORVELA"});
}

bool TemRomaneio()
{
    traceBibGlobal("TemRomaneio", "BIBGLOBAL12");
    return edicaoEntre({"DUVESCA", "PALMIRO", "CORVELA"});
}

bool TemLocacao()
{
    traceBibGlobal("TemLocacao", "BIBGLOBAL13");
    return edicaoEntre({"HALDERO"});
}

bool TemVendaExterna()
{
    traceBibGlobal("TemVendaExterna", "BIBGLOBAL14");
    return edicaoEntre({"DUVESCA", "PALMIRO", "CORVELA"});
}

// The one list that excludes: an edition that could not be identified gets true here and false
// from the other Tem functions.
bool TemNotaFiscal()
{
    traceBibGlobal("TemNotaFiscal", "BIBGLOBAL15");
    return !edicaoEntre({"BRELANO BASE"});
}

bool TemEtiquetaProducao()
{
    traceBibGlobal("TemEtiquetaProducao", "BIBGLOBAL16");
    return edicaoEntre({"VELTRISA", "BRELANO PRIME", "CORVELA", "PALMIRO", "ZOPRANA", "MORLIVA", "NIVARTE"});
}

// Without a matching code the title still changes, but splash_descricao keeps its earlier text.
void SetSplash()
{
    traceBibGlobal("SetSplash", "BIBGLOBAL17");
    splash_sistema = SistemaCodigo + QStringLiteral(" NX");
    for (const TEdicaoDescricao &d : kEdicaoDescricoes)
        if (SistemaCodigo == QString::fromUtf8(d.codigo)) {
            splash_descricao = QString::fromUtf8(d.descricao);
            return;
        }
}

void GravarIdentificacao()
{
    traceBibGlobal("GravarIdentificacao", "BIBGLOBAL18");
    // Number 0 means the program was not identified, so an existing file is left alone.
    if (SistemaCodigoNumerico == 0)
        return;
    const QString crlf = QStringLiteral("\r\n");
    // Three lines in fixed order: number, identification and the program's configuration file
    // name.
    const QString texto = QString::number(SistemaCodigoNumerico) + crlf + SistemaIdentificacao + crlf +
                          vxinifile::programFileWithExtension(QStringLiteral(".INI")) + crlf;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure leaves
    // the previous IDCFG.DAT intact.
    QSaveFile arquivo(GetDirConfig(QStringLiteral("IDCFG.DAT")));
    if (!arquivo.open(QIODevice::WriteOnly))
        throw std::runtime_error("IDCFG.DAT: " + arquivo.errorString().toStdString());
    arquivo.write((Encripta(texto, bibglobal::chaveIdentificacao()) + crlf).toLatin1());
    // A failed write also makes commit return false, so the unchecked write above is reported
    // here.
    if (!arquivo.commit())
        throw std::runtime_error("IDCFG.DAT: " + arquivo.errorString().toStdString());
}

// Swaps words for the MAKRIDO edition and returns the text unchanged for the others. Parts of
// words match too, so "Equipamentos" becomes "Veículos".
QString LerNomenclatura(const QString &Texto)
{
    traceBibGlobal("LerNomenclatura", "BIBGLOBAL19");
    if (IdentificaSistema() != QLatin1String("MAKRIDO"))
        return Texto;
    QString r = Texto;
    // Matching is case-sensitive, hence one replacement for each of the three spellings; other
    // mixtures of case stay as they are.
    r.replace(QStringLiteral("EQUIPAMENTO"), QStringLiteral("VEÍCULO"));
    r.replace(QStringLiteral("equipamento"), QStringLiteral("veículo"));
    r.replace(QStringLiteral("Equipamento"), QStringLiteral("Veículo"));
    r.replace(QStringLiteral("PROBLEMA"), QStringLiteral("DEFEITO"));
    r.replace(QStringLiteral("problema"), QStringLiteral("defeito"));
    r.replace(QStringLiteral("Problema"), QStringLiteral("Defeito"));
    return r;
}

namespace bibglobal {

// Whatever reads IDCFG.DAT back has to use this same key.
QString chaveIdentificacao()
{
    return QStringLiteral("IDLINHA");
}

// Sends IdentificaSistema and IdentificaArquivo back to the file search; the title and the number
// keep their values.
void limparIdentificacao()
{
    SistemaCodigo.clear();
    SistemaIdentificacao.clear();
    SistemaArquivoConfig.clear();
}

} // namespace bibglobal
