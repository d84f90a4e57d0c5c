/*
 * Turns plain records into the fixed-width text lines of a Sintegra file. A caller fills a record
 * struct and passes it to sintegra::Linha, which finds the table TLeiaute<R>::campos for that
 * type, reads each member through the pointer held in the field and appends the formatted text to
 * one growing string. The makers in F<R> build the tables at compile time, so a line costs no
 * setup and nothing mutable is shared between calls. The order of the fields in a table is the
 * order in the line, whatever the order of the members in the struct.
 */
#pragma once
// The records of the Sintegra file and the line each one writes.
//
// A record is plain data; how it is written is a table of fields kept beside
// it (TLeiaute<R>): width, format and the member it comes from. One builder,
// sintegra::Linha, walks the table. The tables are checked at compile time: a
// record of the length check adds up to 126 characters, the four 88 records
// written without it add up to their own lengths.
//
// Formats (n is the width):
//   L     the literal of the table (the record type, or fixed characters)
//   T n   first n characters, blanks on the right to n
//   TT n  blanks and control characters cut at both ends, then T n
//   N n   " ()-,./" removed (letters stay), then T n
//   Z n   zeros on the left to n; a longer text is written whole
//   NZ n  the characters of N removed, then Z n (NZ n, cut: then its first n)
//   PL n  zeros on the left to n, then its first n characters
//   R6    the last six characters, then Z 6
//   I n   an integer in decimal, then Z n (unsigned: the minus sign dropped)
//   IC n  an integer in decimal, then PL n
//   IR6   an integer in decimal, Z 6, then its last six characters
//   V n.d an amount rounded to d decimals, halves away from zero on its
//         decimal digits, as a count of hundredths or thousandths, then Z n;
//         a negative amount loses its sign
//   D     "yyyymmdd"; a date never set is the zero date, "18991230"
//   D0    D for a date after 30/12/1899, else "00000000"
//   E1    an enumeration's ordinal plus one
//   I0    an integer in decimal, neither padded nor cut
//   B n   n blanks
//   raw   the text unchanged
// Z, NZ, I and V never cut: a value too long makes the line longer than its
// table, and the writer refuses the line.
#include "exceptions.h"
#include "vuzevedideduvuv.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

// Errors of the Sintegra writer, with the message shown to the user.
class ERADuSintegraErro : public rtl::Exception
{
  public:
    using rtl::Exception::Exception;
};

// An ordered list of records of one type; it owns its records and frees them
// when emptied. Sorting (Sort, with a comparison of two records) keeps records
// of equal keys in the order they were added, so the same data always gives
// the same file.
template <class R> class TListaRegistros : public VUZEvEdidedUvuv<R>
{
  public:
    // Appends the record, which the list owns from now on, and returns its index.
    int Add(R *registro)
    {
        // The raw pointer passes to a unique_ptr here, so the caller must neither delete the
        // record nor add the same pointer a second time. The base is named in full because this
        // Add hides the base's own.
        VUZEvEdidedUvuv<R>::Add(std::unique_ptr<R>(registro));
        // The new record is the last one, so its index is the count less one: the first record
        // added gives 0. A later sort may move it, so the index holds just until then.
        return this->Count() - 1;
    }
};

// ---- The records ----

struct TRegistro10
{
    // Punctuation may be left in: the table uses NZ, so dots, slash and hyphen are dropped before
    // the zeros are counted. An empty text becomes 14 zeros.
    QString CNPJ;
    // Padded on the right with blanks instead of zeros, since it may hold letters: "123.456"
    // becomes "123456" and eight blanks, and "ISENTO" stays as it is, with eight blanks after it.
    QString Inscricao;
    QString RazaoSocial;
    QString Cidade;
    QString Estado;
    // Cut to its first ten characters once the punctuation is gone: "(11) 98765-4321" has eleven
    // digits and is written "1198765432".
    QString Telefone; // fax
    // A QDateTime left as constructed is invalid and is written as the zero date by the D format,
    // so both ends of the period must be set for a meaningful header.
    QDateTime DataInicial;
    QDateTime DataFinal;
    QString CodigoConvenio;
    QString NaturezaInformacoes;
    QString FinalidadeArquivo;
};

// Continues the data of record 10 with the address and the contact. Numero, Cep and Telefone go
// through NZ without the cut, so a text with too many characters left after the punctuation is
// dropped lengthens the line, while the other texts are cut to fit.
struct TRegistro11
{
    QString Endereco;
    // Letters survive the NZ format and the zeros go before them: "12A" is written "0012A", and an
    // empty number gives "00000".
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cep;
    QString Responsavel;
    QString Telefone;
};

// One line per document and rate is possible because the rate is a member beside the amounts.
// Numbers are kept as doubles in whole currency units and turn into a count of hundredths just
// when the line is built.
struct TRegistro50
{
    QString CPFCNPJ;
    QString Inscricao;
    QDateTime DataDocumento;
    QString UF;
    QString Modelo;
    QString Serie;
    // Longer numbers lose their leading characters, not the last ones: "1234567" is written
    // "234567" and "42" is written "000042".
    QString Numero;
    // The point may stay in the code: "5.102" is written "5102". A longer code keeps its first
    // four characters.
    QString Cfop;
    QString EmissorDocumento;
    // Written in 13 digits without a point, so 1234.56 becomes "0000000123456". A negative amount
    // gives the same digits as the positive one.
    double ValorContabil = 0.0;
    double BasedeCalculo = 0.0;
    double Icms = 0.0;
    double Isentas = 0.0;
    double Outras = 0.0;
    // Four digits with two decimals: 18.0 is written "1800". The highest value that fits is 99.99;
    // 100.0 gives "10000" and a line of 127 characters.
    double Aliquota = 0.0;
    QString Situacao;
};

// Close to record 50, but without a model, an issuer or a rate; its table fills the freed room
// with 20 blanks before Situacao, which stays the last character of the line.
struct TRegistro51
{
    QString CPFCNPJ;
    QString Inscricao;
    QDateTime DataDocumento;
    QString Estado;
    QString Serie;
    QString Numero;
    QString Cfop;
    double ValorContabil = 0.0;
    double ValorIpi = 0.0;
    double ValorIsentas = 0.0;
    double ValorOutras = 0.0;
    QString Situacao;
};

// The series here is trimmed at both ends before it is padded (TT), while records 50 and 51 write
// it from its first character, leading blanks included.
struct TRegistro53
{
    QString CPFCNPJ;
    QString Inscricao;
    QDateTime DataDocumento;
    QString Estado;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString Cfop;
    QString Emitente;
    double BaseST = 0.0;
    double IcmsRetido = 0.0;
    double Despesas = 0.0;
    QString Situacao;
    QString CodigoAntecipacao;
};

// One item of a document. NumeroItem decides how the line treats Codigo, so the two must be filled
// together.
struct TRegistro54
{
    QString CPFCNPJ;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString Cfop;
    QString CST;
    // Written in three digits by IC, which keeps the first ones of a longer number: 7 gives "007",
    // and 1234 would give "123". The test for summary items looks at this integer, not at the
    // written text.
    int NumeroItem = 0;
    // Ignored for items numbered 991 or more, where the line carries 14 blanks even if a code was
    // filled in.
    QString Codigo;
    // Three decimals, unlike the amounts beside it: 2.5 is written "00000002500" in its 11 digits.
    double Quantidade = 0.0;
    double Valor = 0.0;
    double ValorDescontoDespesa = 0.0;
    double BasedeCalculo = 0.0;
    double BaseST = 0.0;
    double ValorIpi = 0.0;
    double Aliquota = 0.0;
};

struct TRegistro55
{
    QString CNPJ;
    QString Inscricao;
    QDateTime DataPagamento;
    QString UFSubstituto;
    QString UFFavorecida;
    // Bank 1 is written "001". Four digits or more are not cut and make the line too long.
    int BancoGNRE = 0;
    int AgenciaGNRE = 0;
    QString NumeroGNRE;
    double Valor = 0.0;
    QDateTime Vencimento;
    // Must come without a separator, as PL removes no punctuation: "032024" is written as it
    // stands and "32024" becomes "032024", but "03/2024" would be cut to "03/202".
    QString MesAno;
    QString NumeroConvenio;
};

// Complements an item with the data of a vehicle sale. Unlike record 54 it writes Codigo for every
// item number, with no blanks for 991 and above.
struct TRegistro56
{
    QString Cnpj;
    QString Modelo;
    QString Serie;
    // Filled to six characters but not shortened (Z), so a number of seven digits lengthens the
    // line, where record 54 would keep the last six.
    QString Numero;
    QString Cfop;
    QString Cst;
    int NumeroItem = 0;
    QString Codigo;
    QString TipoOperacao;
    QString CnpjConcessionaria;
    double Ipi = 0.0;
    // Letters stay and short texts get zeros on the left up to 17 characters; more than 17 after
    // the punctuation is removed are written whole and break the line's length.
    QString Chassi;
};

// Total of one rate for a printer on one day. Emissao and NumSerie tie it to its 60M record.
struct TRegistro60A
{
    QDateTime Emissao;
    QString NumSerie;
    // A text and not a number, so that it can hold a letter code as well as a rate: "18,00" is
    // written "1800", and "F" is written "F" with three blanks.
    QString StAliquota;
    double Valor = 0.0;
};

// Daily movement of one product. The quantity has three decimals and the amounts two, so equal
// widths in the table do not mean equal scale.
struct TRegistro60D
{
    QDateTime Emissao;
    QString NumSerie;
    QString Codigo;
    double Quantidade = 0.0;
    double Valor = 0.0;
    double BaseDeCalculo = 0.0;
    QString StAliquota;
    double ValorIcms = 0.0;
};

// One item of one coupon. Cupom is text filled with zeros to six characters, while Item is an
// integer filled to three digits; neither is cut when longer.
struct TRegistro60I
{
    QDateTime Emissao;
    QString NumSerie;
    QString ModeloDoc;
    QString Cupom;
    // Items up to 999 fit the three digits; 1000 is written whole and makes the line one character
    // longer.
    int Item = 0;
    QString Codigo;
    double Quantidade = 0.0;
    double Valor = 0.0;
    double BaseDeCalculo = 0.0;
    QString StAliquota;
    double ValorIcms = 0.0;
};

// Day summary of a fiscal printer. When the file is written with the records
// grouped under their summary, its three lists receive the 60A, 60D and 60I
// records of the same printer and day (they stay the component's lists').
struct TRegistro60M
{
    QDateTime Emissao;
    QString NumSerie;
    int NumOrdem = 0;
    // Written raw, without padding or cutting, so it must hold exactly two characters. An empty
    // text would leave the line at 124 characters and shift every field after it to the left.
    QString ModeloDoc;
    // Up to 999999 fits. Unlike the order numbers of record 61, a longer one is not reduced to its
    // last six digits.
    int CooInicial = 0;
    int CooFinal = 0;
    int CRZ = 0;
    int CRO = 0;
    double VendaBruta = 0.0;
    double ValorGT = 0.0;
    // Plain pointers that own nothing: the records belong to the lists they were added to and must
    // outlive this grouping. Copying a TRegistro60M copies the pointers, not the records. Linha
    // does not look at these three lists, so their lines have to be produced separately.
    QList<TRegistro60A *> Lista60A;
    QList<TRegistro60D *> Lista60D;
    QList<TRegistro60I *> Lista60I;
};

// Monthly total of one product. It has no printer and no day, just MesAno, so it does not belong
// to the lists of a 60M record.
struct TRegistro60R
{
    // Month and year as six digits with no separator, for the same reason as in record 55.
    QString MesAno;
    QString Codigo;
    double Qtd = 0.0;
    double Valor = 0.0;
    double BaseDeCalculo = 0.0;
    QString Aliquota;
};

// Notes summed over a range of numbers. No party is stored: the table puts 28 blanks where record
// 50 has the taxpayer's number and registration.
struct TRegistro61
{
    QDateTime Emissao;
    QString Modelo;
    QString Serie;
    QString SubSerie;
    // Only the last six digits reach the line, here and in NumOrdemFinal: 1234567 is written
    // "234567", and 15 is written "000015".
    int NumOrdemInicial = 0;
    int NumOrdemFinal = 0;
    double Valor = 0.0;
    double BaseDeCalculo = 0.0;
    double ValorIcms = 0.0;
    double Isentas = 0.0;
    double Outras = 0.0;
    double Aliquota = 0.0;
};

// Monthly total of one product, like record 60R but with the rate as a double, so 18.0 is written
// "1800" and letter codes cannot be stored.
struct TRegistro61R
{
    QString MesAno;
    QString Codigo;
    double Qtd = 0.0;
    double Valor = 0.0;
    double BaseDeCalculo = 0.0;
    double Aliquota = 0.0;
};

// Has room for one character of series and two of sub-series, against the three characters of
// series in record 50; a longer text loses its end.
struct TRegistro70
{
    QString CPFCNPJ;
    QString Inscricao;
    QDateTime DataDocumento;
    QString UF;
    QString Modelo;
    QString Serie;
    QString SubSerie;
    QString Numero;
    QString Cfop;
    double ValorContabil = 0.0;
    double BasedeCalculo = 0.0;
    double Icms = 0.0;
    double Isentas = 0.0;
    double Outras = 0.0;
    // One character filled by Z: an empty text becomes "0", and a text of two characters is
    // written whole and lengthens the line.
    QString CifFob;
    QString Situacao;
};

// Joins two documents: the members without the suffix describe the first, and those ending in NF
// describe the one it refers to. Both have their own date, and each must be set to avoid the zero
// date.
struct TRegistro71
{
    QString CPFCNPJ;
    QString Inscricao;
    QDateTime DataDocumento;
    QString UF;
    QString Modelo;
    QString Serie;
    QString SubSerie;
    QString Numero;
    QString UFNF;
    QString CPFCNPJNF;
    QString InscricaoNF;
    QDateTime DataNF;
    QString ModeloNF;
    QString SerieNF;
    // Follows a different rule from Numero: that one is cut to its last six characters, but this
    // one is written whole when longer, so "1234567" makes a line of 127 characters.
    QString NumeroNF;
    double ValorNF = 0.0;
};

// Stock of one product on one date, with the owner of the goods.
struct TRegistro74
{
    QDateTime Data;
    QString Codigo;
    double Quantidade = 0.0;
    double ValorProduto = 0.0;
    // Exactly one character is needed, as the text is copied raw: an empty one gives a line of 125
    // characters.
    QString CodigoPosse;
    // Digits only: the Z format keeps punctuation, so a formatted number of 18 characters would
    // add four to the line. Left empty it becomes 14 zeros.
    QString CNPJProprietario;
    QString InscricaoProprietario;
    QString UFProprietario;
};

// Describes a product for a period; other records refer to it through Codigo, which is formatted
// the same way (first 14 characters, blanks on the right) in records 54, 60D, 60I, 61R and 74.
struct TRegistro75
{
    QDateTime DataInicial;
    QDateTime DataFinal;
    QString Codigo;
    QString NCM;
    // Trimmed at both ends and then cut to 53 characters, so leading blanks do not use up the
    // width.
    QString Descricao;
    QString Unidade;
    // Five digits, so 100.0 fits as "10000"; AliquotaICMS below has four and stops at 99.99.
    // Reducao has five as well.
    double AliquotaIpi = 0.0;
    double AliquotaICMS = 0.0;
    double Reducao = 0.0;
    double BaseST = 0.0;
};

// Kind of revenue of the communication and telecommunication notes.
enum class TTipoReceita { trPropria, trTerceiros, trRessarcimento };

// Model and number are integers here, not text as in record 50, so a series of leading zeros or a
// letter cannot be kept in them.
struct TRegistro76
{
    QString CPFCNPJ;
    QString Inscricao;
    int Modelo = 0;
    QString Serie;
    QString SubSerie;
    // A non-negative int has at most ten digits, the width of the field, so it is not cut: 42 is
    // written "0000000042".
    int Numero = 0;
    QString Cfop;
    // Written as its ordinal plus one, so the default trPropria gives "1".
    TTipoReceita TipoReceita = TTipoReceita::trPropria;
    QDateTime DataDocumento;
    QString UF;
    double ValorTotal = 0.0;
    double BaseDeCalculo = 0.0;
    double ValorIcms = 0.0;
    double Isentas = 0.0;
    double Outras = 0.0;
    // A whole number with no decimals: 18 is written "18". The field has two places and IC keeps
    // the first characters, so 100 would be written "10".
    int Aliquota = 0;
    QString Situacao;
};

// One item of a document of record 76; Modelo, Serie, SubSerie and Numero repeat those of the
// document and use the same formats in both tables.
struct TRegistro77
{
    QString CPFCNPJ;
    int Modelo = 0;
    QString Serie;
    QString SubSerie;
    int Numero = 0;
    QString Cfop;
    TTipoReceita TipoReceita = TTipoReceita::trPropria;
    int NumeroItem = 0;
    QString CodigoServico;
    double Quantidade = 0.0;
    double ValorServico = 0.0;
    double ValorDesconto = 0.0;
    double BaseDeCalculo = 0.0;
    int Aliquota = 0;
    QString CPFCNPJMF;
    int CodigoNumeroTerminal = 0;
};

// An export declaration with its registration, transport and invoice. Its dates follow two rules:
// DataRegistro and DataConhecimento may be left unset and give eight zeros, while the other four
// then give the zero date.
struct TRegistro85
{
    QString Declaracao;
    QDateTime DataDeclaracao;
    QString NaturezaExportacao;
    QString RegistroExportacao;
    QDateTime DataRegistro;
    QString Conhecimento;
    QDateTime DataConhecimento;
    QString TipoConhecimento;
    QString Pais;
    // Uses D and not D0, so if it is left unset the line shows "18991230".
    QDateTime DataAverbacao;
    QString NumeroNotaFiscal;
    QDateTime DataNotaFiscal;
    QString Modelo;
    QString Serie;
};

// Links an export registration to the invoice of a supplier. It repeats RegistroExportacao and
// DataRegistro of record 85 in the same widths.
struct TRegistro86
{
    QString RegistroExportacao;
    // An unset date is written "18991230" here, though the member of the same name in record 85
    // gives "00000000".
    QDateTime DataRegistro;
    QString CPFCNPJ;
    QString Inscricao;
    QString UF;
    QString NumeroNotaFiscal;
    QDateTime DataDocumento;
    QString Modelo;
    QString Serie;
    QString Codigo;
    double Quantidade = 0.0;
    double ValorUnitario = 0.0;
    double ValorProduto = 0.0;
    QString Relacionamento;
};

// Bar code version of record 88EAN: veAutomatica takes it from the length of
// the bar code (8, 12 and 14 give their own, any other 13).
enum class TVersaoEAN { veAutomatica, veEAN8, veUPC12, veEAN13, veEAN14 };

// Ties a product to its bar code. Codigo is an integer here, unlike the text codes of the other
// product records, and so cannot hold letters.
struct TRegistro88Ean
{
    TVersaoEAN Versao = TVersaoEAN::veAutomatica;
    // 64 bits because the field has 14 digits, far above the ten of an int. The minus sign would
    // be kept and take one of the places.
    int64_t Codigo = 0;
    QString Descricao;
    QString Unidade;
    // With veAutomatica its raw length chooses the version, with no trimming: 13 digits give "13",
    // but the same digits followed by a blank count 14 and give "14".
    QString BarCode;
};

// Accountant's office; written when its name is not blank.
struct TRegistro88EC
{
    QString Nome;
    QString CPF;
    QString CRC;
    QString Telefone;
    QString Email;
    // Must be 0 to 9: the table counts one character for it, yet the number is written in full, so
    // 10 makes a line of 127 characters.
    int Codigo = 0;
};

// Software maker; written when its name is not blank.
struct TRegistro88SF
{
    QString Nome;
    QString CNPJ;
    QString CPF;
    QString Telefone;
    QString Email;
    // The same single place as in record 88EC: a value from 0 to 9 keeps the line at 126
    // characters.
    int Codigo = 0;
};

// Carries five more amounts for an item. The key members from CPFCNPJ to NumeroItem, and Codigo,
// take the same formats as in record 54, except that Codigo is written for every item number.
struct TRegistro88C
{
    QString CPFCNPJ;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString Cfop;
    int NumeroItem = 0;
    QString Codigo;
    double Quantidade = 0.0;
    double Valor1 = 0.0;
    double Valor2 = 0.0;
    double Valor3 = 0.0;
    double Valor4 = 0.0;
    double Valor5 = 0.0;
};

// A document with two further parties, each with number, state and registration. For a party left
// empty the line holds 14 zeros, then two blanks and 14 blanks.
struct TRegistro88D
{
    QString CPFCNPJ;
    QString Inscricao;
    QString UF;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString Indicador;
    QDateTime Data1;
    QDateTime Data2;
    QString CNPJ2;
    QString UF2;
    QString Inscricao2;
    QString CNPJ3;
    QString UF3;
    QString Inscricao3;
};

// Two free texts for a party, each cut or padded to 14 characters with its punctuation kept.
struct TRegistro88E
{
    QString CPFCNPJ;
    QString Inscricao;
    QString Texto1;
    QString Texto2;
};

// Transport data of a document, with up to three plates; unused ones are left empty and become
// blanks.
struct TRegistro88T
{
    QString CPFCNPJ;
    QDateTime Data;
    QString UF;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString Indicador1;
    QString Indicador2;
    QString CNPJ2;
    QString UF2;
    QString Inscricao2;
    // One place: a value from 0 to 9 is written as it is, and a longer one keeps its first
    // character, so 12 gives "1".
    int Digito = 0;
    // Seven characters and no hyphen: T does not remove punctuation, so "ABC-1234" would be cut to
    // "ABC-123". The same holds for Placa2 and Placa3.
    QString Placa1;
    QString UFPlaca1;
    QString Placa2;
    QString UFPlaca2;
    QString Placa3;
    QString UFPlaca3;
};

// A stock line with the product's description inside it, which is why it needs more than 126
// characters.
struct TRegistro88SP02
{
    QDateTime Data;
    QString Codigo;
    QString Descricao;
    QString Unidade;
    double Quantidade = 0.0;
    double Valor1 = 0.0;
    double Valor2 = 0.0;
    QString Indicador;
    QString CNPJ;
    QString Inscricao;
    QString UF;
};

// The two rates have four digits each, so they stop at 99.99 like the rate of record 50; the five
// amounts have 13.
struct TRegistro88SP03
{
    QString CNPJ;
    QString Inscricao;
    QDateTime Data;
    QString Texto2A;
    QString Texto2B;
    QString Texto3;
    QString Numero;
    QString Texto4;
    QString Indicador1;
    double Valor1 = 0.0;
    double Valor2 = 0.0;
    double Valor3 = 0.0;
    double Valor4 = 0.0;
    double Valor5 = 0.0;
    double Aliquota1 = 0.0;
    QString Indicador2;
    QString Indicador3;
    double Aliquota2 = 0.0;
    QDateTime Data2;
    QString Indicador4;
};

// Three amounts for one product on one date. Valor1 has 13 digits in the line and the other two
// have 12.
struct TRegistro88STES
{
    QString CNPJ;
    QDateTime Data;
    // Zeros go on the left up to 14 characters, where most product codes in this file get blanks
    // on the right: "ABC1" is written "0000000000ABC1".
    QString Codigo;
    double Valor1 = 0.0;
    double Valor2 = 0.0;
    double Valor3 = 0.0;
};

// Longest of the records, at 237 characters, mainly because of a 60-character code and a
// 44-character number.
struct TRegistro88STITNF
{
    QString CNPJ;
    QString Texto2;
    QString Texto3;
    QString Numero;
    QString Texto4;
    QString Texto3B;
    int Numero3 = 0;
    QDateTime Data;
    // Filled with zeros on the left to 60 characters, so a short code ends at the right edge of
    // its field.
    QString Codigo;
    double Valor1 = 0.0;
    double Valor2 = 0.0;
    double Valor3 = 0.0;
    double Valor4 = 0.0;
    double Valor5 = 0.0;
    double Aliquota1 = 0.0;
    double Aliquota2 = 0.0;
    double Valor6 = 0.0;
    // The blanks and punctuation used to group the digits may stay, since NZ removes them. An
    // empty text gives 44 zeros.
    QString Numero44;
};

// The lines 88SME and 88SMS ("no entries", "no exits") have no record of
// their own: the writer fills this one from record 10.
struct TRegistro88SM
{
    QString Tipo; // "88SME" or "88SMS"
    QString CNPJ;
    QString Texto;
};

// ---- Field tables ----

namespace sintegra {

// A format with no case of its own in Linha falls into the default branch and is read as text. A
// new one that takes a number or a date needs a case there, or Linha would read through a null
// texto pointer.
enum class TFormato : uint8_t { L, T, TT, N, Z, NZ, PL, R6, I, IC, IR6, V, D, D0, E1, I0, B, Raw };

// One field of a record's line. Exactly one source is set for the formats that
// take a value: a member of the record, or a function of the record.
template <class R> struct TCampo
{
    // The first four members are filled by position in F, as in C{TFormato::L, tamanho(s), 0, s},
    // so their order must not change. The rest are set by name.
    TFormato formato;
    // The width counted in the compile-time sum. It is a promise, not a limit: formats that do not
    // cut can write more, and raw and I0 can write less or more than it says.
    int largura = 0;
    int decimais = 0;
    // Points to a string literal of the table, which lives as long as the program, so nobody frees
    // it.
    const char *literal = nullptr;
    // A pointer to a member, not to a value: the table is built without any record, and Linha
    // combines the pointer with the record it is given.
    QString R::*texto = nullptr;
    QDateTime R::*data = nullptr;
    double R::*valor = nullptr;
    int R::*inteiro = nullptr;
    // Looked at before inteiro: when it is set, the value comes from here, otherwise from the int
    // member.
    int64_t R::*inteiro64 = nullptr;
    // Takes the place of texto when set; the returned string then goes through the same
    // formatting.
    QString (*calculado)(const R &) = nullptr; // a text computed from the record
    int (*ordinal)(const R &) = nullptr;       // the ordinal of an enumeration
    bool (*emBranco)(const R &) = nullptr;     // true: blanks in place of the value
    bool cortar = false;                       // NZ: cut to its width
    bool semSinal = false;                     // I: the minus sign dropped
};

// The makers of the fields, one per format, so that a table reads as the layout.
template <class R> struct F
{
    using C = TCampo<R>;
    // Counts the characters at compile time, so the width of a literal cannot disagree with its
    // text: "60M" gives 3 and "88STITNF" gives 8.
    static constexpr int tamanho(const char *s)
    {
        int n = 0;
        while (s[n] != '\0')
            ++n;
        return n;
    }
    static constexpr C L(const char *s) { return C{TFormato::L, tamanho(s), 0, s}; }
    static constexpr C B(int n) { return C{TFormato::B, n}; }
    // Common part of the text makers: the format tells how the text is fitted, and the member
    // pointer where it comes from.
    static constexpr C Txt(TFormato f, int n, QString R::*m)
    {
        C c{f, n};
        c.texto = m;
        return c;
    }
    static constexpr C T(int n, QString R::*m) { return Txt(TFormato::T, n, m); }
    static constexpr C TT(int n, QString R::*m) { return Txt(TFormato::TT, n, m); }
    static constexpr C N(int n, QString R::*m) { return Txt(TFormato::N, n, m); }
    static constexpr C Z(int n, QString R::*m) { return Txt(TFormato::Z, n, m); }
    static constexpr C NZ(int n, QString R::*m) { return Txt(TFormato::NZ, n, m); }
    // For a text whose excess may be lost: the first n characters are kept after the punctuation
    // is removed. Plain NZ would write them all and lengthen the line.
    static constexpr C NZCortado(int n, QString R::*m)
    {
        C c = Txt(TFormato::NZ, n, m);
        c.cortar = true;
        return c;
    }
    static constexpr C PL(int n, QString R::*m) { return Txt(TFormato::PL, n, m); }
    // The 6 given here serves the width sum; AcrescentarTexto has its own fixed six for this
    // format and ignores the width passed to it.
    static constexpr C R6(QString R::*m) { return Txt(TFormato::R6, 6, m); }
    // Written unchanged; `n` is the width the layout expects.
    static constexpr C Raw(int n, QString R::*m) { return Txt(TFormato::Raw, n, m); }
    // A T field that turns into n blanks when the function returns true. The width stays the same
    // in both cases, so the fields after it do not move.
    static constexpr C TBranco(int n, QString R::*m, bool (*emBranco)(const R &))
    {
        C c = T(n, m);
        c.emBranco = emBranco;
        return c;
    }
    // The result is written raw, so the function itself must return exactly n characters.
    static constexpr C Calc(int n, QString (*f)(const R &))
    {
        C c{TFormato::Raw, n};
        c.calculado = f;
        return c;
    }
    // Common part of the makers for int members; I64 is separate because a pointer to an int64_t
    // member is another type.
    static constexpr C Int(TFormato f, int n, int R::*m)
    {
        C c{f, n};
        c.inteiro = m;
        return c;
    }
    static constexpr C I(int n, int R::*m) { return Int(TFormato::I, n, m); }
    // Like I, but the sign goes before the width is filled, which keeps a negative number made of
    // digits alone.
    static constexpr C ISemSinal(int n, int R::*m)
    {
        C c = I(n, m);
        c.semSinal = true;
        return c;
    }
    static constexpr C I64(int n, int64_t R::*m)
    {
        C c{TFormato::I, n};
        c.inteiro64 = m;
        return c;
    }
    static constexpr C IC(int n, int R::*m) { return Int(TFormato::IC, n, m); }
    static constexpr C IR6(int R::*m) { return Int(TFormato::IR6, 6, m); }
    // Counts as one character in the sum, though the number is written at its full length; the
    // line fits just for values from 0 to 9.
    static constexpr C I0(int R::*m) { return Int(TFormato::I0, 1, m); }
    // Takes a function and not a member pointer, so that TCampo need not know the type of the
    // enumeration. One character is counted, enough for ordinals 0 to 8.
    static constexpr C E1(int (*ordinal)(const R &))
    {
        C c{TFormato::E1, 1};
        c.ordinal = ordinal;
        return c;
    }
    // n counts the digits with the decimals included and no point: V(13, 2) holds up to
    // 99999999999.99.
    static constexpr C V(int n, int d, double R::*m)
    {
        C c{TFormato::V, n, d};
        c.valor = m;
        return c;
    }
    static constexpr C D(QDateTime R::*m)
    {
        C c{TFormato::D, 8};
        c.data = m;
        return c;
    }
    // For a date that may be missing. It differs from D for the unset or zero date, where it
    // writes eight zeros, and also takes eight characters.
    static constexpr C D0(QDateTime R::*m)
    {
        C c{TFormato::D0, 8};
        c.data = m;
        return c;
    }
};

// Adds the declared widths at compile time. The number of fields is deduced from the array, so a
// table can grow without a count to update.
template <class R, std::size_t N> constexpr int SomaLarguras(const std::array<TCampo<R>, N> &campos)
{
    int soma = 0;
    for (const auto &c : campos)
        soma += c.largura;
    return soma;
}

// The layout of one record type: its fields, the line's length and whether the
// writer checks that length.
template <class R> struct TLeiaute;

// What the table of a record type takes besides its fields: the field makers
// and the line's length, checked by the writer unless told otherwise. Most
// records are 126 characters long and checked.
template <class TR, int Tamanho = 126, bool Verificado = true> struct TLeiauteSintegra
{
    using R = TR;
    using f = F<R>;
    // Read by Linha for its reservation and compared by each table's static_assert with the sum of
    // the widths.
    static constexpr int tamanho = Tamanho;
    // Just a mark for the code that writes the lines: Linha does not read it and returns a line of
    // any length.
    static constexpr bool verificado = Verificado;
};

// Formatting of one field's value (shared by every table).
QString FormatarTexto(TFormato formato, int largura, const QString &valor, bool cortar);
// Gives one field as a string of its own. It calls AcrescentarInteiro on an empty string, so the
// text is the same as in a full line. For 1234567 the format IR6 gives "234567", and IC with width
// 3 gives "123".
QString FormatarInteiro(TFormato formato, int largura, int64_t valor, bool semSinal);
// `tipo` names the record in the error about an amount that is not a number.
QString FormatarValor(int largura, int decimais, double valor, const char *tipo);
// The text of AcrescentarData alone: 5 March 2024 gives "20240305" in both formats, and an invalid
// date gives "18991230" for D and "00000000" for D0.
QString FormatarData(TFormato formato, const QDateTime &data);
// The same fields appended to a line being built.
void AcrescentarTexto(QString &linha, TFormato formato, int largura, const QString &valor, bool cortar);
// Builds the digits from the end of a local buffer, on the unsigned magnitude, so the most
// negative int64_t does not overflow when its sign is taken away. The sign counts as a character
// when padding: -5 in width 3 gives "0-5". IR6 and I0 ignore the width.
void AcrescentarInteiro(QString &linha, TFormato formato, int largura, int64_t valor, bool semSinal);
// Formats the amount with its decimals first, then copies just the digits: -12.3 with two decimals
// gives "-12.30" and then "1230", filled with zeros on the left. When the formatting reports
// failure it throws ERADuSintegraErro with the record's name, before anything is appended.
void AcrescentarValor(QString &linha, int largura, int decimais, double valor, const char *tipo);
// Drops the time of day. Years 1000 to 9999 are written as four digits, then month and day as two
// each; other years go through Qt's own "yyyyMMdd" formatting.
void AcrescentarData(QString &linha, TFormato formato, const QDateTime &data);

// The line of a record, built from its table.
template <class R> QString Linha(const R &r)
{
    // A record type without a TLeiaute specialisation fails to compile here, since the primary
    // template is declared but has no body.
    const auto &campos = TLeiaute<R>::campos;
    // The first field names the record in error messages. It is null for TRegistro88SM, whose type
    // is a text member, but that table has no amounts and so the name is not needed there.
    const char *tipo = campos[0].literal;
    QString linha;
    // Reserves the whole line and a little more at once, so that appending the fields does not
    // reallocate, even when one runs a few characters over.
    linha.reserve(TLeiaute<R>::tamanho + 8);
    for (const auto &c : campos) {
        switch (c.formato) {
        case TFormato::L:
            linha += QLatin1String(c.literal);
            break;
        case TFormato::B:
            // The maximum with zero keeps a negative width from shortening the text already built.
            linha.resize(linha.size() + std::max(0, c.largura), QLatin1Char(' '));
            break;
        case TFormato::I:
        case TFormato::IC:
        case TFormato::IR6:
        case TFormato::I0:
            // Exactly one of the two pointers is set by the makers. An int value is widened to
            // int64_t, so both go through the same function.
            AcrescentarInteiro(linha, c.formato, c.largura, c.inteiro64 ? r.*(c.inteiro64) : r.*(c.inteiro),
                               c.semSinal);
            break;
        case TFormato::E1:
            // Written without padding: the three kinds of revenue give "1", "2" and "3".
            linha += QString::number(c.ordinal(r) + 1);
            break;
        case TFormato::V:
            // An exception from here passes through Linha, and the half-built line is discarded
            // with it.
            AcrescentarValor(linha, c.largura, c.decimais, r.*(c.valor), tipo);
            break;
        case TFormato::D:
        case TFormato::D0:
            AcrescentarData(linha, c.formato, r.*(c.data));
            break;
        default:
            // The formats that take text end here. The blank test comes first, so for a summary
            // item the member is not even read.
            if (c.emBranco && c.emBranco(r))
                linha.resize(linha.size() + std::max(0, c.largura), QLatin1Char(' '));
            else
                AcrescentarTexto(linha, c.formato, c.largura, c.calculado ? c.calculado(r) : r.*(c.texto),
                                 c.cortar);
            break;
        }
    }
    // Returned without a length check: a text that did not fit has moved all the fields after it,
    // so the caller must compare the size with TLeiaute<R>::tamanho where the record asks for it.
    return linha;
}

// Version of the 88EAN bar code: "08", "12", "13" or "14".
QString VersaoEAN(const TRegistro88Ean &r);

// ---- The tables ----

// Item numbers from 991 on are the summary items of a document (freight,
// insurance and the like): they have no product code.
inline bool ItemDeResumo(const TRegistro54 &r)
{
    // 990 still writes its product code, while 991 and above write blanks.
    return r.NumeroItem >= 991;
}
// A template because records 76 and 77 share no base, just a member of the same name. The ordinals
// reach the file through E1, so reordering TTipoReceita would change what is written.
template <class R> int OrdinalReceita(const R &r)
{
    return static_cast<int>(r.TipoReceita);
}

// The makers are written f::T and the members &R::CNPJ because the base supplies both f and R;
// each table thus differs from the others just in its list and its length.
template <> struct TLeiaute<TRegistro10> : TLeiauteSintegra<TRegistro10>
{
    static constexpr std::array campos{f::L("10"),
                                       f::NZ(14, &R::CNPJ),
                                       f::N(14, &R::Inscricao),
                                       f::T(35, &R::RazaoSocial),
                                       f::T(30, &R::Cidade),
                                       f::T(2, &R::Estado),
                                       f::NZCortado(10, &R::Telefone),
                                       f::D(&R::DataInicial),
                                       f::D(&R::DataFinal),
                                       f::T(1, &R::CodigoConvenio),
                                       f::T(1, &R::NaturezaInformacoes),
                                       f::T(1, &R::FinalidadeArquivo)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// Widths 2, 34, 5, 22, 15, 8, 28 and 12 make the 126 characters, so no blank field is needed at
// the end.
template <> struct TLeiaute<TRegistro11> : TLeiauteSintegra<TRegistro11>
{
    static constexpr std::array campos{
        f::L("11"),           f::T(34, &R::Endereco), f::NZ(5, &R::Numero),      f::T(22, &R::Complemento),
        f::T(15, &R::Bairro), f::NZ(8, &R::Cep),      f::T(28, &R::Responsavel), f::NZ(12, &R::Telefone)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// Z is used for the model, so "1" becomes "01", while a model of three characters is written
// whole. The number goes through R6 and cannot lengthen the line.
template <> struct TLeiaute<TRegistro50> : TLeiauteSintegra<TRegistro50>
{
    static constexpr std::array campos{f::L("50"),
                                       f::NZ(14, &R::CPFCNPJ),
                                       f::N(14, &R::Inscricao),
                                       f::D(&R::DataDocumento),
                                       f::T(2, &R::UF),
                                       f::Z(2, &R::Modelo),
                                       f::T(3, &R::Serie),
                                       f::R6(&R::Numero),
                                       f::N(4, &R::Cfop),
                                       f::T(1, &R::EmissorDocumento),
                                       f::V(13, 2, &R::ValorContabil),
                                       f::V(13, 2, &R::BasedeCalculo),
                                       f::V(13, 2, &R::Icms),
                                       f::V(13, 2, &R::Isentas),
                                       f::V(13, 2, &R::Outras),
                                       f::V(4, 2, &R::Aliquota),
                                       f::T(1, &R::Situacao)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The blanks stand before Situacao, not at the end; moving them would put the status in the wrong
// column.
template <> struct TLeiaute<TRegistro51> : TLeiauteSintegra<TRegistro51>
{
    static constexpr std::array campos{f::L("51"),
                                       f::NZ(14, &R::CPFCNPJ),
                                       f::N(14, &R::Inscricao),
                                       f::D(&R::DataDocumento),
                                       f::T(2, &R::Estado),
                                       f::T(3, &R::Serie),
                                       f::R6(&R::Numero),
                                       f::N(4, &R::Cfop),
                                       f::V(13, 2, &R::ValorContabil),
                                       f::V(13, 2, &R::ValorIpi),
                                       f::V(13, 2, &R::ValorIsentas),
                                       f::V(13, 2, &R::ValorOutras),
                                       f::B(20),
                                       f::T(1, &R::Situacao)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// Ends in 29 blanks. They are part of the length and must not be trimmed from the line.
template <> struct TLeiaute<TRegistro53> : TLeiauteSintegra<TRegistro53>
{
    static constexpr std::array campos{f::L("53"),
                                       f::NZ(14, &R::CPFCNPJ),
                                       f::N(14, &R::Inscricao),
                                       f::D(&R::DataDocumento),
                                       f::T(2, &R::Estado),
                                       f::Z(2, &R::Modelo),
                                       f::TT(3, &R::Serie),
                                       f::R6(&R::Numero),
                                       f::N(4, &R::Cfop),
                                       f::T(1, &R::Emitente),
                                       f::V(13, 2, &R::BaseST),
                                       f::V(13, 2, &R::IcmsRetido),
                                       f::V(13, 2, &R::Despesas),
                                       f::T(1, &R::Situacao),
                                       f::T(1, &R::CodigoAntecipacao),
                                       f::B(29)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The fields before Codigo take 37 characters, so it starts at column 38 and the quantity at
// column 52, whether the code is written or left blank.
template <> struct TLeiaute<TRegistro54> : TLeiauteSintegra<TRegistro54>
{
    static constexpr std::array campos{f::L("54"),
                                       f::NZ(14, &R::CPFCNPJ),
                                       f::Z(2, &R::Modelo),
                                       f::T(3, &R::Serie),
                                       f::R6(&R::Numero),
                                       f::N(4, &R::Cfop),
                                       f::T(3, &R::CST),
                                       f::IC(3, &R::NumeroItem),
                                       f::TBranco(14, &R::Codigo, &ItemDeResumo),
                                       f::V(11, 3, &R::Quantidade),
                                       f::V(12, 2, &R::Valor),
                                       f::V(12, 2, &R::ValorDescontoDespesa),
                                       f::V(12, 2, &R::BasedeCalculo),
                                       f::V(12, 2, &R::BaseST),
                                       f::V(12, 2, &R::ValorIpi),
                                       f::V(4, 2, &R::Aliquota)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// Mixes the two ways of filling integers and dates with PL for MesAno; PL and T cut, so just the
// bank, the agency, the CNPJ and the amount can make this line too long.
template <> struct TLeiaute<TRegistro55> : TLeiauteSintegra<TRegistro55>
{
    static constexpr std::array campos{f::L("55"),
                                       f::NZ(14, &R::CNPJ),
                                       f::N(14, &R::Inscricao),
                                       f::D(&R::DataPagamento),
                                       f::T(2, &R::UFSubstituto),
                                       f::T(2, &R::UFFavorecida),
                                       f::I(3, &R::BancoGNRE),
                                       f::I(4, &R::AgenciaGNRE),
                                       f::T(20, &R::NumeroGNRE),
                                       f::V(13, 2, &R::Valor),
                                       f::D(&R::Vencimento),
                                       f::PL(6, &R::MesAno),
                                       f::T(30, &R::NumeroConvenio)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// Of the 126 characters 39 are blanks at the end, which must shrink by the same number if a field
// is added.
template <> struct TLeiaute<TRegistro56> : TLeiauteSintegra<TRegistro56>
{
    static constexpr std::array campos{f::L("56"),
                                       f::NZ(14, &R::Cnpj),
                                       f::Z(2, &R::Modelo),
                                       f::T(3, &R::Serie),
                                       f::Z(6, &R::Numero),
                                       f::N(4, &R::Cfop),
                                       f::T(3, &R::Cst),
                                       f::IC(3, &R::NumeroItem),
                                       f::T(14, &R::Codigo),
                                       f::T(1, &R::TipoOperacao),
                                       f::NZ(14, &R::CnpjConcessionaria),
                                       f::V(4, 2, &R::Ipi),
                                       f::NZ(17, &R::Chassi),
                                       f::B(39)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The type takes three characters here, so the date starts at column 4 and not after a
// two-character type. The three lists of the record have no field in this table.
template <> struct TLeiaute<TRegistro60M> : TLeiauteSintegra<TRegistro60M>
{
    static constexpr std::array campos{f::L("60M"),
                                       f::D(&R::Emissao),
                                       f::TT(20, &R::NumSerie),
                                       f::I(3, &R::NumOrdem),
                                       f::Raw(2, &R::ModeloDoc),
                                       f::I(6, &R::CooInicial),
                                       f::I(6, &R::CooFinal),
                                       f::I(6, &R::CRZ),
                                       f::I(3, &R::CRO),
                                       f::V(16, 2, &R::VendaBruta),
                                       f::V(16, 2, &R::ValorGT),
                                       f::B(37)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// Writes date and printer number in the same columns as 60M, 60D and 60I, so the four kinds of
// line can be matched by position.
template <> struct TLeiaute<TRegistro60A> : TLeiauteSintegra<TRegistro60A>
{
    static constexpr std::array campos{f::L("60A"),
                                       f::D(&R::Emissao),
                                       f::TT(20, &R::NumSerie),
                                       f::N(4, &R::StAliquota),
                                       f::V(12, 2, &R::Valor),
                                       f::B(79)};
    static_assert(SomaLarguras(campos) == tamanho);
};

template <> struct TLeiaute<TRegistro60D> : TLeiauteSintegra<TRegistro60D>
{
    static constexpr std::array campos{f::L("60D"),
                                       f::D(&R::Emissao),
                                       f::TT(20, &R::NumSerie),
                                       f::T(14, &R::Codigo),
                                       f::V(13, 3, &R::Quantidade),
                                       f::V(16, 2, &R::Valor),
                                       f::V(16, 2, &R::BaseDeCalculo),
                                       f::N(4, &R::StAliquota),
                                       f::V(13, 2, &R::ValorIcms),
                                       f::B(19)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The amount has 13 digits here against 16 in 60D, so an item is limited to 99999999999.99.
template <> struct TLeiaute<TRegistro60I> : TLeiauteSintegra<TRegistro60I>
{
    static constexpr std::array campos{f::L("60I"),
                                       f::D(&R::Emissao),
                                       f::TT(20, &R::NumSerie),
                                       f::TT(2, &R::ModeloDoc),
                                       f::Z(6, &R::Cupom),
                                       f::I(3, &R::Item),
                                       f::T(14, &R::Codigo),
                                       f::V(13, 3, &R::Quantidade),
                                       f::V(13, 2, &R::Valor),
                                       f::V(12, 2, &R::BaseDeCalculo),
                                       f::N(4, &R::StAliquota),
                                       f::V(12, 2, &R::ValorIcms),
                                       f::B(16)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// Has the same first six fields as 61R; they part at the rate, which is text here and a double
// there.
template <> struct TLeiaute<TRegistro60R> : TLeiauteSintegra<TRegistro60R>
{
    static constexpr std::array campos{f::L("60R"),
                                       f::PL(6, &R::MesAno),
                                       f::T(14, &R::Codigo),
                                       f::V(13, 3, &R::Qtd),
                                       f::V(16, 2, &R::Valor),
                                       f::V(16, 2, &R::BaseDeCalculo),
                                       f::N(4, &R::Aliquota),
                                       f::B(54)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The type and the 28 blanks take 30 characters, which puts the date at column 31, the same column
// as in record 50.
template <> struct TLeiaute<TRegistro61> : TLeiauteSintegra<TRegistro61>
{
    static constexpr std::array campos{f::L("61"),
                                       f::B(28),
                                       f::D(&R::Emissao),
                                       f::Z(2, &R::Modelo),
                                       f::T(3, &R::Serie),
                                       f::T(2, &R::SubSerie),
                                       f::IR6(&R::NumOrdemInicial),
                                       f::IR6(&R::NumOrdemFinal),
                                       f::V(13, 2, &R::Valor),
                                       f::V(13, 2, &R::BaseDeCalculo),
                                       f::V(12, 2, &R::ValorIcms),
                                       f::V(13, 2, &R::Isentas),
                                       f::V(13, 2, &R::Outras),
                                       f::V(4, 2, &R::Aliquota),
                                       f::B(1)};
    static_assert(SomaLarguras(campos) == tamanho);
};

template <> struct TLeiaute<TRegistro61R> : TLeiauteSintegra<TRegistro61R>
{
    static constexpr std::array campos{f::L("61R"),
                                       f::PL(6, &R::MesAno),
                                       f::T(14, &R::Codigo),
                                       f::V(13, 3, &R::Qtd),
                                       f::V(16, 2, &R::Valor),
                                       f::V(16, 2, &R::BaseDeCalculo),
                                       f::V(4, 2, &R::Aliquota),
                                       f::B(54)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// ValorContabil has 13 digits and the four amounts after it have 14, so their widths cannot be
// exchanged even though the sum would stay the same.
template <> struct TLeiaute<TRegistro70> : TLeiauteSintegra<TRegistro70>
{
    static constexpr std::array campos{f::L("70"),
                                       f::NZ(14, &R::CPFCNPJ),
                                       f::N(14, &R::Inscricao),
                                       f::D(&R::DataDocumento),
                                       f::T(2, &R::UF),
                                       f::Z(2, &R::Modelo),
                                       f::T(1, &R::Serie),
                                       f::T(2, &R::SubSerie),
                                       f::R6(&R::Numero),
                                       f::N(4, &R::Cfop),
                                       f::V(13, 2, &R::ValorContabil),
                                       f::V(14, 2, &R::BasedeCalculo),
                                       f::V(14, 2, &R::Icms),
                                       f::V(14, 2, &R::Isentas),
                                       f::V(14, 2, &R::Outras),
                                       f::Z(1, &R::CifFob),
                                       f::T(1, &R::Situacao)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// Each half starts with state or party data of its document; the blanks at the end number 12.
template <> struct TLeiaute<TRegistro71> : TLeiauteSintegra<TRegistro71>
{
    static constexpr std::array campos{f::L("71"),
                                       f::NZ(14, &R::CPFCNPJ),
                                       f::N(14, &R::Inscricao),
                                       f::D(&R::DataDocumento),
                                       f::T(2, &R::UF),
                                       f::Z(2, &R::Modelo),
                                       f::T(1, &R::Serie),
                                       f::T(2, &R::SubSerie),
                                       f::R6(&R::Numero),
                                       f::T(2, &R::UFNF),
                                       f::NZ(14, &R::CPFCNPJNF),
                                       f::N(14, &R::InscricaoNF),
                                       f::D(&R::DataNF),
                                       f::Z(2, &R::ModeloNF),
                                       f::T(3, &R::SerieNF),
                                       f::Z(6, &R::NumeroNF),
                                       f::V(14, 2, &R::ValorNF),
                                       f::B(12)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// Combines three formats that do not guard the length, Raw, Z and V, so the owner's data must be
// prepared by the caller.
template <> struct TLeiaute<TRegistro74> : TLeiauteSintegra<TRegistro74>
{
    static constexpr std::array campos{f::L("74"),
                                       f::D(&R::Data),
                                       f::T(14, &R::Codigo),
                                       f::V(13, 3, &R::Quantidade),
                                       f::V(13, 2, &R::ValorProduto),
                                       f::Raw(1, &R::CodigoPosse),
                                       f::Z(14, &R::CNPJProprietario),
                                       f::T(14, &R::InscricaoProprietario),
                                       f::T(2, &R::UFProprietario),
                                       f::B(45)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// Ends with an amount and has no blanks: the widths fill all 126 characters.
template <> struct TLeiaute<TRegistro75> : TLeiauteSintegra<TRegistro75>
{
    static constexpr std::array campos{f::L("75"),
                                       f::D(&R::DataInicial),
                                       f::D(&R::DataFinal),
                                       f::T(14, &R::Codigo),
                                       f::T(8, &R::NCM),
                                       f::TT(53, &R::Descricao),
                                       f::T(6, &R::Unidade),
                                       f::V(5, 2, &R::AliquotaIpi),
                                       f::V(4, 2, &R::AliquotaICMS),
                                       f::V(5, 2, &R::Reducao),
                                       f::V(13, 2, &R::BaseST)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The integer fields use IC, so they are cut and cannot change the length of the line; the V
// fields and CPFCNPJ still can.
template <> struct TLeiaute<TRegistro76> : TLeiauteSintegra<TRegistro76>
{
    static constexpr std::array campos{f::L("76"),
                                       f::NZ(14, &R::CPFCNPJ),
                                       f::N(14, &R::Inscricao),
                                       f::IC(2, &R::Modelo),
                                       f::T(2, &R::Serie),
                                       f::T(2, &R::SubSerie),
                                       f::IC(10, &R::Numero),
                                       f::N(4, &R::Cfop),
                                       f::E1(&OrdinalReceita<R>),
                                       f::D(&R::DataDocumento),
                                       f::T(2, &R::UF),
                                       f::V(13, 2, &R::ValorTotal),
                                       f::V(13, 2, &R::BaseDeCalculo),
                                       f::V(12, 2, &R::ValorIcms),
                                       f::V(12, 2, &R::Isentas),
                                       f::V(12, 2, &R::Outras),
                                       f::IC(2, &R::Aliquota),
                                       f::T(1, &R::Situacao)};
    static_assert(SomaLarguras(campos) == tamanho);
};

template <> struct TLeiaute<TRegistro77> : TLeiauteSintegra<TRegistro77>
{
    static constexpr std::array campos{f::L("77"),
                                       f::NZ(14, &R::CPFCNPJ),
                                       f::IC(2, &R::Modelo),
                                       f::T(2, &R::Serie),
                                       f::T(2, &R::SubSerie),
                                       f::IC(10, &R::Numero),
                                       f::N(4, &R::Cfop),
                                       f::E1(&OrdinalReceita<R>),
                                       f::IC(3, &R::NumeroItem),
                                       f::T(11, &R::CodigoServico),
                                       f::V(13, 3, &R::Quantidade),
                                       f::V(12, 2, &R::ValorServico),
                                       f::V(12, 2, &R::ValorDesconto),
                                       f::V(12, 2, &R::BaseDeCalculo),
                                       f::IC(2, &R::Aliquota),
                                       f::NZ(14, &R::CPFCNPJMF),
                                       f::IC(10, &R::CodigoNumeroTerminal)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The eight zeros after Pais are fixed characters of the layout, not a member. L counts them in
// the width as it does the record type, and they hold the place before DataAverbacao.
template <> struct TLeiaute<TRegistro85> : TLeiauteSintegra<TRegistro85>
{
    static constexpr std::array campos{f::L("85"),
                                       f::NZ(11, &R::Declaracao),
                                       f::D(&R::DataDeclaracao),
                                       f::T(1, &R::NaturezaExportacao),
                                       f::T(12, &R::RegistroExportacao),
                                       f::D0(&R::DataRegistro),
                                       f::T(16, &R::Conhecimento),
                                       f::D0(&R::DataConhecimento),
                                       f::NZ(2, &R::TipoConhecimento),
                                       f::NZ(4, &R::Pais),
                                       f::L("00000000"),
                                       f::D(&R::DataAverbacao),
                                       f::Z(6, &R::NumeroNotaFiscal),
                                       f::D(&R::DataNotaFiscal),
                                       f::Z(2, &R::Modelo),
                                       f::T(3, &R::Serie),
                                       f::B(19)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The unit price has two decimals like the total, while the quantity has three.
template <> struct TLeiaute<TRegistro86> : TLeiauteSintegra<TRegistro86>
{
    static constexpr std::array campos{f::L("86"),
                                       f::T(12, &R::RegistroExportacao),
                                       f::D(&R::DataRegistro),
                                       f::NZ(14, &R::CPFCNPJ),
                                       f::N(14, &R::Inscricao),
                                       f::T(2, &R::UF),
                                       f::Z(6, &R::NumeroNotaFiscal),
                                       f::D(&R::DataDocumento),
                                       f::Z(2, &R::Modelo),
                                       f::T(3, &R::Serie),
                                       f::T(14, &R::Codigo),
                                       f::V(11, 3, &R::Quantidade),
                                       f::V(12, 2, &R::ValorUnitario),
                                       f::V(12, 2, &R::ValorProduto),
                                       f::T(1, &R::Relacionamento),
                                       f::B(5)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The version comes from VersaoEAN at the moment of writing, so a bar code changed after the
// record was filled is taken into account. A version set explicitly wins over the length of the
// bar code.
template <> struct TLeiaute<TRegistro88Ean> : TLeiauteSintegra<TRegistro88Ean>
{
    static constexpr std::array campos{f::L("88EAN"),
                                       f::Calc(2, &VersaoEAN),
                                       f::I64(14, &R::Codigo),
                                       f::T(53, &R::Descricao),
                                       f::T(6, &R::Unidade),
                                       f::T(14, &R::BarCode),
                                       f::B(32)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The last field counts one character and follows 125 others, so the line stays right just while
// Codigo has one digit.
template <> struct TLeiaute<TRegistro88EC> : TLeiauteSintegra<TRegistro88EC>
{
    static constexpr std::array campos{f::L("88EC"),      f::T(39, &R::Nome),     f::N(11, &R::CPF),
                                       f::T(10, &R::CRC), f::T(11, &R::Telefone), f::T(50, &R::Email),
                                       f::I0(&R::Codigo)};
    static_assert(SomaLarguras(campos) == tamanho);
};

template <> struct TLeiaute<TRegistro88SF> : TLeiauteSintegra<TRegistro88SF>
{
    static constexpr std::array campos{f::L("88SF"),      f::T(35, &R::Nome),     f::N(14, &R::CNPJ),
                                       f::N(11, &R::CPF), f::T(11, &R::Telefone), f::T(50, &R::Email),
                                       f::I0(&R::Codigo)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The one table that starts with a T field instead of a literal, as two kinds of line share it.
// Tipo must therefore be filled with five characters; an empty one would give a blank type without
// any error here.
template <> struct TLeiaute<TRegistro88SM> : TLeiauteSintegra<TRegistro88SM>
{
    static constexpr std::array campos{f::T(5, &R::Tipo), f::NZ(14, &R::CNPJ), f::T(34, &R::Texto), f::B(73)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The five amounts have 12 digits each, so the highest that fits is 9999999999.99.
template <> struct TLeiaute<TRegistro88C> : TLeiauteSintegra<TRegistro88C>
{
    static constexpr std::array campos{f::L("88C"),
                                       f::NZ(14, &R::CPFCNPJ),
                                       f::Z(2, &R::Modelo),
                                       f::T(3, &R::Serie),
                                       f::R6(&R::Numero),
                                       f::N(4, &R::Cfop),
                                       f::IC(3, &R::NumeroItem),
                                       f::T(14, &R::Codigo),
                                       f::V(11, 3, &R::Quantidade),
                                       f::V(12, 2, &R::Valor1),
                                       f::V(12, 2, &R::Valor2),
                                       f::V(12, 2, &R::Valor3),
                                       f::V(12, 2, &R::Valor4),
                                       f::V(12, 2, &R::Valor5),
                                       f::B(6)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The three parties use the same pair of formats, NZ for the number and N for the registration, so
// zeros fill one and blanks the other.
template <> struct TLeiaute<TRegistro88D> : TLeiauteSintegra<TRegistro88D>
{
    static constexpr std::array campos{f::L("88D"),
                                       f::NZ(14, &R::CPFCNPJ),
                                       f::N(14, &R::Inscricao),
                                       f::T(2, &R::UF),
                                       f::Z(2, &R::Modelo),
                                       f::T(3, &R::Serie),
                                       f::R6(&R::Numero),
                                       f::T(1, &R::Indicador),
                                       f::D(&R::Data1),
                                       f::D(&R::Data2),
                                       f::NZ(14, &R::CNPJ2),
                                       f::T(2, &R::UF2),
                                       f::N(14, &R::Inscricao2),
                                       f::NZ(14, &R::CNPJ3),
                                       f::T(2, &R::UF3),
                                       f::N(14, &R::Inscricao3),
                                       f::B(5)};
    static_assert(SomaLarguras(campos) == tamanho);
};

template <> struct TLeiaute<TRegistro88E> : TLeiauteSintegra<TRegistro88E>
{
    static constexpr std::array campos{f::L("88E"),          f::NZ(14, &R::CPFCNPJ), f::N(14, &R::Inscricao),
                                       f::T(14, &R::Texto1), f::T(14, &R::Texto2),   f::B(67)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// The plates and their states form three groups of nine characters, followed by 28 blanks.
template <> struct TLeiaute<TRegistro88T> : TLeiauteSintegra<TRegistro88T>
{
    static constexpr std::array campos{f::L("88T"),
                                       f::NZ(14, &R::CPFCNPJ),
                                       f::D(&R::Data),
                                       f::T(2, &R::UF),
                                       f::Z(2, &R::Modelo),
                                       f::T(3, &R::Serie),
                                       f::R6(&R::Numero),
                                       f::T(1, &R::Indicador1),
                                       f::T(1, &R::Indicador2),
                                       f::NZ(14, &R::CNPJ2),
                                       f::T(2, &R::UF2),
                                       f::N(14, &R::Inscricao2),
                                       f::IC(1, &R::Digito),
                                       f::T(7, &R::Placa1),
                                       f::T(2, &R::UFPlaca1),
                                       f::T(7, &R::Placa2),
                                       f::T(2, &R::UFPlaca2),
                                       f::T(7, &R::Placa3),
                                       f::T(2, &R::UFPlaca3),
                                       f::B(28)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// 157 characters and no length check: a value too long here goes into the file as a longer line,
// so the caller must see to the widths.
template <> struct TLeiaute<TRegistro88SP02> : TLeiauteSintegra<TRegistro88SP02, 157, false>
{
    static constexpr std::array campos{
        f::L("88SP02"),          f::D(&R::Data),          f::T(14, &R::Codigo),
        f::T(53, &R::Descricao), f::T(6, &R::Unidade),    f::V(13, 3, &R::Quantidade),
        f::V(13, 2, &R::Valor1), f::V(13, 2, &R::Valor2), f::T(1, &R::Indicador),
        f::NZ(14, &R::CNPJ),     f::N(14, &R::Inscricao), f::T(2, &R::UF)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// 144 characters, also unchecked. The two dates use D, so an unset Data2 appears as the zero date,
// not as blanks.
template <> struct TLeiaute<TRegistro88SP03> : TLeiauteSintegra<TRegistro88SP03, 144, false>
{
    static constexpr std::array campos{f::L("88SP03"),
                                       f::NZ(14, &R::CNPJ),
                                       f::N(14, &R::Inscricao),
                                       f::D(&R::Data),
                                       f::T(2, &R::Texto2A),
                                       f::T(2, &R::Texto2B),
                                       f::T(3, &R::Texto3),
                                       f::Z(6, &R::Numero),
                                       f::T(4, &R::Texto4),
                                       f::T(1, &R::Indicador1),
                                       f::V(13, 2, &R::Valor1),
                                       f::V(13, 2, &R::Valor2),
                                       f::V(13, 2, &R::Valor3),
                                       f::V(13, 2, &R::Valor4),
                                       f::V(13, 2, &R::Valor5),
                                       f::V(4, 2, &R::Aliquota1),
                                       f::T(1, &R::Indicador2),
                                       f::T(1, &R::Indicador3),
                                       f::V(4, 2, &R::Aliquota2),
                                       f::D(&R::Data2),
                                       f::T(1, &R::Indicador4)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// 79 characters, with no blanks to fill it up to 126.
template <> struct TLeiaute<TRegistro88STES> : TLeiauteSintegra<TRegistro88STES, 79, false>
{
    static constexpr std::array campos{
        f::L("88STES"),          f::NZ(14, &R::CNPJ),     f::D(&R::Data),         f::Z(14, &R::Codigo),
        f::V(13, 2, &R::Valor1), f::V(12, 2, &R::Valor2), f::V(12, 2, &R::Valor3)};
    static_assert(SomaLarguras(campos) == tamanho);
};

// Valor1 has 11 digits and the five other amounts 12, so it stops at 999999999.99. No length check
// follows, and Z and NZ do not cut the number, the code or Numero44.
template <> struct TLeiaute<TRegistro88STITNF> : TLeiauteSintegra<TRegistro88STITNF, 237, false>
{
    static constexpr std::array campos{
        f::L("88STITNF"),          f::NZ(14, &R::CNPJ),          f::T(2, &R::Texto2),
        f::T(3, &R::Texto3),       f::Z(9, &R::Numero),          f::T(4, &R::Texto4),
        f::T(3, &R::Texto3B),      f::ISemSinal(3, &R::Numero3), f::D(&R::Data),
        f::Z(60, &R::Codigo),      f::V(11, 2, &R::Valor1),      f::V(12, 2, &R::Valor2),
        f::V(12, 2, &R::Valor3),   f::V(12, 2, &R::Valor4),      f::V(12, 2, &R::Valor5),
        f::V(4, 2, &R::Aliquota1), f::V(4, 2, &R::Aliquota2),    f::V(12, 2, &R::Valor6),
        f::NZ(44, &R::Numero44)};
    static_assert(SomaLarguras(campos) == tamanho);
};
} // namespace sintegra
