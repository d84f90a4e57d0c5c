#pragma once
// Which edition of the product line is running and which of the
// edition-dependent features exist: the edition switches, the product's
// display name and description for the opening and about screens, the
// edition's configuration file, the identification file "IDCFG.DAT" for the
// other programs of the line and the workshop edition's wording of captions.
// This program fixes its edition before any window exists, but every caller
// still asks the switches: they are computed from IdentificaSistema each time.
#include <QString>

// ---- identity values, set once by the program entry ----
extern QString AplicacaoTitulo;      // "TERVALO"
extern QString SistemaCodigo;        // product-line code; "PDV" is the point-of-sale program
extern QString SistemaIdentificacao; // edition code answered by IdentificaSistema
extern int SistemaCodigoNumerico;    // 33; first line of "IDCFG.DAT"
extern QString SistemaArquivoConfig; // override of IdentificaArquivo; nothing sets it

// Fixes this program's identity (the values above, "TERVALO" and 33); the
// program entry calls it before any window exists.
void IdentificarPrograma();

// The edition code: the system identification when set, otherwise the edition
// whose configuration file lies beside the executable (the later one found in
// the probe order wins), otherwise empty.
QString IdentificaSistema();
// The executable's folder + name + ".INI".
QString IniFile(const QString &Nome);
// Full path of the edition's configuration file, or empty when none exists.
QString IdentificaArquivo();

bool TemReserva();
bool TemCalculoMedidas();
bool TemBalanca();
bool TemProducao();
bool TemProducaoProgramada();
bool TemConsuma();
bool TemServico();
bool TemAgendaEncomenda();
bool TemRomaneio();
bool TemLocacao();
bool TemVendaExterna();
bool TemNotaFiscal();
bool TemEtiquetaProducao();

// The product display name (system code + " NX") and the edition description
// of the opening and about screens (splash_sistema, splash_descricao).
void SetSplash();
// Writes "IDCFG.DAT" beside the executable: the numeric code, the system
// identification and the program's INI path, scrambled. Nothing when the
// numeric code is 0.
void GravarIdentificacao();
// The caption in the edition's wording (only the workshop edition changes it).
QString LerNomenclatura(const QString &Texto);

namespace bibglobal {
// The fixed key under which "IDCFG.DAT" is scrambled (nothing secret inside:
// the other programs of the line read it back with the same key).
QString chaveIdentificacao();
// Clears the identity values (the unit's finalisation; tests).
void limparIdentificacao();
} // namespace bibglobal
