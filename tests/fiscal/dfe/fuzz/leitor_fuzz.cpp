// Fuzz target of the text-scanning XML reader: any input, walked the way the
// document readers walk a document, must give values or the reader's own
// conversion errors, never a crash, and every block must be a piece of the
// block it was cut from.
#include "dfeleitor.h"
#include "exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

const char *const kTags[] = {"NFe", "infNFe", "ide", "det", "prod", "imposto", "ICMS", "total", "vNF", "dhEmi",
                             "Signature", "Reference", "a", "b", "x", "soap", "CNPJ", "CPF", "emit"};
constexpr std::size_t kNumTags = sizeof(kTags) / sizeof(kTags[0]);

const TdfeTipoCampo kTipos[] = {tcStr, tcInt, tcDat, tcDatHor, tcEsp, tcDe2, tcDe3, tcDe4, tcDe5,
                                tcDe6, tcDe7, tcDe8, tcDe10, tcHor, tcDatCFe, tcHorCFe, tcDatVcto,
                                tcDatHorCFe, tcBoolStr, tcStrOrig, tcNumStr, tcInt64, tcDe1, tcDatDDMMAAAA};
constexpr std::size_t kNumTipos = sizeof(kTipos) / sizeof(kTipos[0]);

// A broken promise of the reader: reported with its line, then a crash for the fuzzer.
#define exige(condicao)                                                                                     \
    do {                                                                                                     \
        if (!(condicao)) {                                                                                   \
            std::fprintf(stderr, "leitor_fuzz.cpp:%d: %s\n", __LINE__, #condicao);                          \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

void lerCampos(const TLeitor &l, const QString &tag, const QString &parada, uint8_t tipo)
{
    try {
        const QVariant v = l.rCampo(kTipos[tipo % kNumTipos], tag, parada);
        (void)v;
    } catch (const rtl::Exception &) {
        // conversion errors of dates and the unreadable types are the reader's contract
    }
    const QString esp = l.rCampo(tcEsp, tag, parada).toString();
    exige(esp.isEmpty() || l.Grupo.contains(esp));
    // A block is answered from its element index; one that does not own its
    // text is searched: both give the same text.
    const auto procurado = [&l](const QString &t, const QString &p) {
        TLeitor outro;
        outro.Grupo = QString::fromRawData(l.Grupo.constData(), l.Grupo.size());
        return outro.rCampo(tcEsp, t, p).toString();
    };
    exige(procurado(tag, parada) == esp);
    exige(procurado(parada, tag) == l.rCampo(tcEsp, parada, tag).toString());
    // Decoded text may hold a reference to a character XML forbids: the
    // reader's error, like a conversion error.
    const auto decodificado = [](const std::function<void()> &ler) {
        try {
            ler();
        } catch (const rtl::Exception &) {
        }
    };
    decodificado([&] { (void)l.rCampoCNPJCPF(parada); });
    decodificado([&] { (void)l.rAtributo(tag, parada); });
    decodificado([&] { (void)l.rAtributo(QStringLiteral("versao")); });
    decodificado([&] { (void)l.rAtributo(QStringLiteral("Id"), tag); });
    (void)TLeitor::PosLast(tag, l.Grupo);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    // The last bytes steer the walk; the first line, when short, is a tag of its own.
    uint8_t c[6] = {};
    for (std::size_t i = 0; i < 6 && i < size; ++i)
        c[i] = data[size - 1 - i];
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString linha = texto.section(QLatin1Char('\n'), 0, 0).left(24);

    TLeitor l;
    l.Arquivo = texto;
    l.FloatIsIntString = (c[5] & 1) != 0;
    const QString tags[] = {QString::fromLatin1(kTags[c[0] % kNumTags]), QString::fromLatin1(kTags[c[1] % kNumTags]),
                            linha};
    for (int nivel = 1; nivel <= 3; ++nivel) {
        const QString &inicio = tags[(c[2] + nivel) % 3];
        const QString &fim = (c[3] >> nivel) & 1 ? tags[(c[2] + nivel + 1) % 3] : QString();
        const int item = 1 + ((c[4] >> (2 * nivel)) & 3);
        const QString pai = nivel == 1 ? l.Arquivo : l.Niveis[nivel - 1];
        const QString bloco = l.rExtrai(nivel, inicio, fim, item);
        exige(bloco == l.Grupo);
        exige(bloco.isEmpty() || (pai.contains(bloco) && l.Niveis[nivel] == bloco));
        lerCampos(l, tags[nivel % 3], tags[(nivel + 1) % 3], uint8_t(c[0] + nivel));
        lerCampos(l, tags[(nivel + 2) % 3], QString(), c[1]);
    }
    // Readers may also point Grupo at the whole text.
    l.Grupo = l.Arquivo;
    lerCampos(l, linha, QString(), c[2]);
    lerCampos(l, tags[0], linha, c[3]);
    return 0;
}
