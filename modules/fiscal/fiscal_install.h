#pragma once
// The fiscal issuing's place in the program: the main data module's fiscal
// components, which the application core cannot link (the issuing NF-e
// component and the one the purchase import reads with), made at start-up and
// freed at shutdown, and the entry points the rest of the program reaches
// this area by.
#include <memory>
#include <vector>

class TRADuDFe;
class TRADuMail;
class TRADuNFe;

namespace dmfiscal {

// Null before the start-up made them and after the shutdown freed them.
TRADuNFe *NFe();
TRADuNFe *NFeImportacao();

// Makes both components (on their clock, the workstation's through rtl's
// Now, and linked to the program's e-mail sender when one is registered) and
// frees them.
void CriarComponentes();
void LiberarComponentes();

// What every issuing area does with its components.
// The program's e-mail sender, from the call "RemetenteEmail" (registered by
// the e-mail sender's area); null when none is registered.
TRADuMail *RemetenteEmail();
// Puts a new component on the workstation's clock (rtl's Now).
void NoRelogio(TRADuDFe &componente);
// Links a component to the program's e-mail sender when one is registered.
void LigarRemetente(TRADuDFe &componente);
// Makes the component when there is none (on the workstation's clock) and
// links it to the e-mail sender when one is registered.
template <class C> void CriarComponente(std::unique_ptr<C> &componente)
{
    if (!componente) {
        componente = std::make_unique<C>();
        NoRelogio(*componente);
    }
    LigarRemetente(*componente);
}
// The start-up steps of an area that makes its component with the fiscal ones
// and frees it at shutdown; the steps an earlier install left in passos are
// removed first.
void RegistrarPassosComponente(std::vector<int> &passos, void (*criar)(), void (*liberar)());

} // namespace dmfiscal

// Registers the two certificate calls the configuration window makes and the
// certificate picker of the fiscal library:
//   call "radu_lerconfigcertificado": "SSL" (a TDFeSSL *, as quintptr) and
//       "Certificado" (whether to name the certificate too) in;
//   call "radu_selecionarcertificado": "SSL" in, "NumeroSerie" out (empty
//       when the user cancelled).
void InstallCertificadoEntryPoints();

// Registers everything of the area: the certificate calls above, its windows
// and commands and its start-up steps. Calling it again replaces what it
// registered.
//   the list windows' menu commands that forward to one routine
//   (InstallComandosListasEntryPoints, comandos_listas.h);
//   window "TFrmFerRegistro": the registry form;
//   command "AcessaRegistro": the registry form for a user holding "REG";
//   the invoices of sales, service orders, rentals and pending items and
//   the purchase import's commands and calls (InstallNotaInternaEntryPoints,
//   notainterna.h), the purchase form reached through the call
//   "TFrmAuxImportaNFECompra" ("NFe" in: the import component);
//   the NF-e settings, status and answer entry points of
//   InstallBibFiscalEntryPoints (bibfiscal_install.h);
//   the tax-table editor's calls "TFrmAuxNFEImposto" and
//   "TFrmAuxNFEImposto.SetDefaultValues" (InstallImpostosEntryPoints,
//   formauxnfeimposto.h);
//   the IBPT table's, the approximate taxes' and the note markers' calls and
//   commands of InstallIBPTEntryPoints (ibpt_install.h), and the events of the
//   data module's IBP dataset at start-up.
//   the pre-issue validation's call "TFrmAuxNFEReceita", which the note fill,
//   the NFS-e send and the SAT sale run before issuing
//   (InstallValidacaoEntryPoints, formauxnfereceita.h);
//   the issue sequence's call "NFeRADU_NotasFiscais" and the model chooser
//   "TFrmAuxSelNotaModelo" (InstallEmissaoEntryPoints, emissao_install.h);
//   the DANFE print routine "radu_imprimirdanfe" and the fiscal library's
//   preview (InstallImpressaoFiscal, vx_radu_danfe.h);
//   the print routines "radu_imprimirdanfse", "radu_imprimirdamdfe" and
//   "radu_imprimireventomdfe" of the NFS-e and MDF-e issuing and of the list
//   windows' report hooks (InstallImpressaoDocumentos, vx_radu_documentos.h);
//   the NFC-e DANFE's print routine "ImprimirDanfeNFCe" on the receipt
//   printer (InstallDanfeNFCe, danfe_nfce.h);
//   the note's DANFE, XML files and e-mail (InstallArquivosNFeEntryPoints,
//   nfe_arquivos.h) and the company's CSC, NSU downloads and registry query
//   (InstallServicosNFeEntryPoints, nfe_servicos.h);
//   the lists' menu commands that open a document's log, archive rows or
//   detail lists, the manifest's XML copy, the log file and the NCM/NBS
//   check (InstallComandosDetalhesEntryPoints, comandos_detalhes.h).
// It asks the call "RemetenteEmail" (registered by the e-mail sender's area)
// for "Remetente", a TRADuMail * as quintptr, when it makes the components.
void InstallFiscalIssuing();
