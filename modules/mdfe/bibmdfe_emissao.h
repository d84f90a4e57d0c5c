#pragma once
// The MDF screen's commands that turn the current MDFE row into an authorised
// manifest: generate the signed XML, transmit the XML generated before, and
// generate and transmit at once. Each step goes to MDFE_LOG; refusals and
// outcomes are shown in the framework's dialogs; only errors of the settings
// and of the fill leave them as exceptions.
//
// A send that raises saves the manifest under "ERROTRANSMISSAO/" of the
// month's folder and archives it ("ERRO DE TRANSMISSÃO", or "ERRO DE
// DUPLICIDADE" for a duplicate rejection) with the row as it was; only the
// key a duplicate rejection reports replaces the row's, and only when it is a
// valid key of this company's manifest with the row's series and number. A
// denial (110, 301, 302) is reported as an error, never as a success; the row
// keeps its key and the denial's protocol, with an empty status, so the
// number is never generated again.

// "Gerar XML": fills, generates, signs and validates; the key, "XML GERADO"
// and the archived signed XML.
void MDFeRADU_GerarXML();
// "Transmitir XML": sends the XML archived by the generation, as a batch with
// its result polled.
void MDFeRADU_TransmitirXML();
// "Gerar e Transmitir XML": fills and sends at once, synchronously when
// CFG_MDFE_SINCRONO is 0.
void MDFeRADU_GerarTransmitir();

// The denial statuses of a manifest's protocol.
bool MDFeDenegado(int cStat);
