#pragma once
// The MDF screen's prints and XML files: the DAMDFE and the cancellation and
// closure printouts of the current manifest, taken from the archive of
// fiscal XML and handed to the program's print services; and the manifest's
// XML read from a file into the archive or written from it to files.
#include <QString>

// "Imprimir DAMDFE": also of a manifest not yet authorised whose generated
// XML is archived.
void MDFeRADU_Damdfe();
// "Imprimir cancelamento" / "Imprimir encerramento": the archived event with
// its manifest.
void MDFeRADU_ImprimirCancelamento();
void MDFeRADU_ImprimirEncerramento();
// Loads the manifest (when given) and the event into the component and
// hands them to the event print service.
void MDFeRADU_ImprimirEvento(const QString &AXMLManifesto, const QString &AXMLEvento);
// (true, false) "Abrir XML de arquivo": a file of this company's manifest
// (of the row's key when the row has one) archived under the row;
// (false, false) "Salvar XML em arquivo"; (false, true) "Salvar todos os XMLs
// em arquivo": each row with a valid key to "<key>-mdfe.xml" in a folder.
void MDFeRADU_ArquivoXML(bool ACarregar, bool ATodos);

// Registers the print routines "MDFeRADU_Damdfe",
// "MDFeRADU_ImprimirCancelamento" and "MDFeRADU_ImprimirEncerramento" of the
// screen's report list, the commands "AbrirXMLdearquivo2Click",
// "SalvarXMLemarquivo1Click" and "SalvartodososXMLsemarquivo1Click" of the
// manifests' menu, and the call "MDFeRADU_CarregarManifesto" ("XML" in: the
// program's manifest component emptied and loaded with it; "MDFe" out: the
// component as a QObject *), through which the archive's prints and the
// accountant's export hand a stored manifest to "radu_imprimirdamdfe".
void InstallMdfeImpressao();
QStringList MdfeImpressaoEntryPoints();
