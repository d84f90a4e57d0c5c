/*
 * Turns a service code into its description, from either of two independent sources. One is a
 * constant table compiled into the program, where the code is read as a number and found by binary
 * search. The other is the text file TabServicos.txt, where the code is sought as plain text, line
 * by line, and what remains of the line is the description. Neither source falls back on the
 * other, and both answer with an empty string when they find nothing. No state is kept between
 * calls, so the functions can be called in any order.
 */
#include "nfseservicos.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/strutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTextStream>
#include <algorithm>

namespace {

// One row of the built-in table. Rows are found by chave alone; the text is not unique, since 418
// and 504, for instance, carry the same description, so a description cannot be turned back into a
// single key.
struct TItemServico
{
    // Subitem 7.02 is 7 * 100 + 2 = 702, and 10.05 is 1005. The subitem takes the last two decimal
    // digits, so it must stay below 100 to keep it from running into the next item. Leading zeros
    // have no place here: 0702 in C++ source would be read as an octal literal.
    int chave; // item times 100 plus subitem
    // A view of a string literal, which lives as long as the program, so the row owns nothing and
    // the table can be constexpr. The u prefix makes the literals UTF-16, which QStringView needs;
    // that also covers the rows with accents, such as 1520, 2798 and 6491. Long texts are adjacent
    // literals joined by the compiler, so each piece has to end with its own space where a word
    // break falls.
    QStringView texto;
};

// Subitems of the national service list, without diacritics, by key in
// ascending order (checked below), plus four rows of other lists kept as
// they are written.
constexpr TItemServico kItens[] = {
    {101, u"Analise e desenvolvimento de sistemas."},
    {102, u"Programacao."},
    {103, u"Processamento, armazenamento ou hospedagem de dados, textos, imagens, videos, paginas "
          u"eletronicas, aplicativos e sistemas de informacao, entre outros formatos, e congeneres."},
    {104, u"Elaboracao de programas de computadores, inclusive de jogos eletronicos, independentemente da "
          u"arquitetura construtiva da maquina em que o programa sera executado, incluindo tablets, "
          u"smartphones e congeneres."},
    {105, u"Licenciamento ou cessao de direito de uso de programas de computacao."},
    {106, u"Assessoria e consultoria em informatica."},
    {107, u"Suporte tecnico em informatica, inclusive instalacao, configuracao e manutencao de programas de "
          u"computacao e bancos de dados."},
    {108, u"Planejamento, confeccao, manutencao e atualizacao de paginas eletronicas."},
    {109, u"Disponibilizacao, sem cessao definitiva, de conteudos de audio, video, imagem e texto por meio "
          u"da internet, respeitada a imunidade de livros, jornais e periodicos (exceto a distribuicao de "
          u"conteudos pelas prestadoras de Servico de Acesso Condicionado, de que trata a Lei no 12.485, de "
          u"12 de setembro de 2011, sujeita ao ICMS)."},
    {201, u"Servicos de pesquisas e desenvolvimento de qualquer natureza."},
    {301, u"(VETADO)"},
    {302, u"Cessao de direito de uso de marcas e de sinais de propaganda."},
    {303, u"Exploracao de saloes de festas, centro de convencoes, escritorios virtuais, stands, quadras "
          u"esportivas, estadios, ginasios, auditorios, casas de espetaculos, parques de diversoes, canchas "
          u"e congeneres, para realizacao de eventos ou negocios de qualquer natureza."},
    {304, u"Locacao, sublocacao, arrendamento, direito de passagem ou permissao de uso, compartilhado ou "
          u"nao, de ferrovia, rodovia, postes, cabos, dutos e condutos de qualquer natureza."},
    {305, u"Cessao de andaimes, palcos, coberturas e outras estruturas de uso temporario."},
    {401, u"Medicina e biomedicina."},
    {402, u"Analises clinicas, patologia, eletricidade medica, radioterapia, quimioterapia, "
          u"ultra-sonografia, ressonancia magnetica, radiologia, tomografia e congeneres."},
    {403, u"Hospitais, clinicas, laboratorios, sanatorios, manicomios, casas de saude, prontos-socorros, "
          u"ambulatorios e congeneres."},
    {404, u"Instrumentacao cirurgica."},
    {405, u"Acupuntura."},
    {406, u"Enfermagem, inclusive servicos auxiliares."},
    {407, u"Servicos farmaceuticos."},
    {408, u"Terapia ocupacional, fisioterapia e fonoaudiologia."},
    {409, u"Terapias de qualquer especie destinadas ao tratamento fisico, organico e mental."},
    {410, u"Nutricao."},
    {411, u"Obstetricia."},
    {412, u"Odontologia."},
    {413, u"Ortoptica."},
    {414, u"Proteses sob encomenda."},
    {415, u"Psicanalise."},
    {416, u"Psicologia."},
    {417, u"Casas de repouso e de recuperacao, creches, asilos e congeneres."},
    {418, u"Inseminacao artificial, fertilizacao in vitro e congeneres."},
    {419, u"Bancos de sangue, leite, pele, olhos, ovulos, semen e congeneres."},
    {420, u"Coleta de sangue, leite, tecidos, semen, orgaos e materiais biologicos de qualquer especie."},
    {421, u"Unidade de atendimento, assistencia ou tratamento movel e congeneres."},
    {422, u"Planos de medicina de grupo ou individual e convenios para prestacao de assistencia medica, "
          u"hospitalar, odontologica e congeneres."},
    {423,
     u"Outros planos de saude que se cumpram atraves de servicos de terceiros contratados, credenciados, "
     u"cooperados ou apenas pagos pelo operador do plano mediante indicacao do beneficiario."},
    {501, u"Medicina veterinaria e zootecnia."},
    {502, u"Hospitais, clinicas, ambulatorios, prontos-socorros e congeneres, na area veterinaria."},
    {503, u"Laboratorios de analise na area veterinaria."},
    {504, u"Inseminacao artificial, fertilizacao in vitro e congeneres."},
    {505, u"Bancos de sangue e de orgaos e congeneres."},
    {506, u"Coleta de sangue, leite, tecidos, semen, orgaos e materiais biologicos de qualquer especie."},
    {507, u"Unidade de atendimento, assistencia ou tratamento movel e congeneres."},
    {508, u"Guarda, tratamento, amestramento, embelezamento, alojamento e congeneres."},
    {509, u"Planos de atendimento e assistencia medico-veterinaria."},
    {601, u"Barbearia, cabeleireiros, manicuros, pedicuros e congeneres."},
    {602, u"Esteticistas, tratamento de pele, depilacao e congeneres."},
    {603, u"Banhos, duchas, sauna, massagens e congeneres."},
    {604, u"Ginastica, danca, esportes, natacao, artes marciais e demais atividades fisicas."},
    {605, u"Centros de emagrecimento, spa e congeneres."},
    {606, u"Aplicacao de tatuagens, piercings e congeneres."},
    {701, u"Engenharia, agronomia, agrimensura, arquitetura, geologia, urbanismo, paisagismo e congeneres."},
    {702, u"Execucao, por administracao, empreitada ou subempreitada, de obras de construcao civil, "
          u"hidraulica ou eletrica e de outras obras semelhantes, inclusive sondagem, perfuracao de pocos, "
          u"escavacao, drenagem e irrigacao, terraplanagem, pavimentacao, concretagem e a instalacao e "
          u"montagem de produtos, pecas e equipamentos (exceto o fornecimento de mercadorias produzidas pelo "
          u"prestador de servicos fora do local da prestacao dos servicos, que fica sujeito ao ICMS)."},
    {703, u"Elaboracao de planos diretores, estudos de viabilidade, estudos organizacionais e outros, "
          u"relacionados com obras e servicos de engenharia; elaboracao de anteprojetos, projetos basicos e "
          u"projetos executivos para trabalhos de engenharia."},
    {704, u"Demolicao."},
    {705, u"Reparacao, conservacao e reforma de edificios, estradas, pontes, portos e congeneres (exceto o "
          u"fornecimento de mercadorias produzidas pelo prestador dos servicos, fora do local da prestacao "
          u"dos servicos, que fica sujeito ao ICMS)."},
    {706,
     u"Colocacao e instalacao de tapetes, carpetes, assoalhos, cortinas, revestimentos de parede, vidros, "
     u"divisorias, placas de gesso e congeneres, com material fornecido pelo tomador do servico."},
    {707, u"Recuperacao, raspagem, polimento e lustracao de pisos e congeneres."},
    {708, u"Calafetacao."},
    {709, u"Varricao, coleta, remocao, incineracao, tratamento, reciclagem, separacao e destinacao final de "
          u"lixo, rejeitos e outros residuos quaisquer."},
    {710, u"Limpeza, manutencao e conservacao de vias e logradouros publicos, imoveis, chamines, piscinas, "
          u"parques, jardins e congeneres."},
    {711, u"Decoracao e jardinagem, inclusive corte e poda de arvores."},
    {712,
     u"Controle e tratamento de efluentes de qualquer natureza e de agentes fisicos, quimicos e biologicos."},
    {713, u"Dedetizacao, desinfeccao, desinsetizacao, imunizacao, higienizacao, desratizacao, pulverizacao e "
          u"congeneres."},
    {714, u"(VETADO)"},
    {715, u"(VETADO)"},
    {716, u"Florestamento, reflorestamento, semeadura, adubacao, reparacao de solo, plantio, silagem, "
          u"colheita, corte e descascamento de arvores, silvicultura, exploracao florestal e dos servicos "
          u"congeneres indissociaveis da formacao, manutencao e colheita de florestas, para quaisquer fins e "
          u"por quaisquer meios."},
    {717, u"Escoramento, contencao de encostas e servicos congeneres."},
    {718,
     u"Limpeza e dragagem de rios, portos, canais, baias, lagos, lagoas, represas, acudes e congeneres."},
    {719, u"Acompanhamento e fiscalizacao da execucao de obras de engenharia, arquitetura e urbanismo."},
    {720, u"Aerofotogrametria (inclusive interpretacao), cartografia, mapeamento, levantamentos "
          u"topograficos, batimetricos, geograficos, geodesicos, geologicos, geofisicos e congeneres."},
    {721, u"Pesquisa, perfuracao, cimentacao, mergulho, perfilagem, concretacao, testemunhagem, pescaria, "
          u"estimulacao e outros servicos relacionados com a exploracao e explotacao de petroleo, gas "
          u"natural e de outros recursos minerais."},
    {722, u"Nucleacao e bombardeamento de nuvens e congeneres."},
    {801, u"Ensino regular pre-escolar, fundamental, medio e superior."},
    {802, u"Instrucao, treinamento, orientacao pedagogica e educacional, avaliacao de conhecimentos de "
          u"qualquer natureza."},
    {901, u"Hospedagem de qualquer natureza em hoteis, apart-service condominiais, flat, apart-hoteis, "
          u"hoteis residencia, residence-service, suite service, hotelaria maritima, moteis, pensoes e "
          u"congeneres; ocupacao por temporada com fornecimento de servico (o valor da alimentacao e "
          u"gorjeta, quando incluido no preco da diaria, fica sujeito ao Imposto Sobre Servicos)."},
    {902, u"Agenciamento, organizacao, promocao, intermediacao e execucao de programas de turismo, passeios, "
          u"viagens, excursoes, hospedagens e congeneres."},
    {903, u"Guias de turismo."},
    {1001, u"Agenciamento, corretagem ou intermediacao de cambio, de seguros, de cartoes de credito, de "
           u"planos de saude e de planos de previdencia privada."},
    {1002, u"Agenciamento, corretagem ou intermediacao de titulos em geral, valores mobiliarios e contratos "
           u"quaisquer."},
    {1003, u"Agenciamento, corretagem ou intermediacao de direitos de propriedade industrial, artistica ou "
           u"literaria."},
    {1004, u"Agenciamento, corretagem ou intermediacao de contratos de arrendamento mercantil (leasing), de "
           u"franquia (franchising) e de faturizacao (factoring)."},
    {1005, u"Agenciamento, corretagem ou intermediacao de bens moveis ou imoveis, nao abrangidos em outros "
           u"itens ou subitens, inclusive aqueles realizados no ambito de Bolsas de Mercadorias e Futuros, "
           u"por quaisquer meios."},
    {1006, u"Agenciamento maritimo."},
    {1007, u"Agenciamento de noticias."},
    {1008, u"Agenciamento de publicidade e propaganda, inclusive o agenciamento de veiculacao por quaisquer "
           u"meios."},
    {1009, u"Representacao de qualquer natureza, inclusive comercial."},
    {1010, u"Distribuicao de bens de terceiros."},
    {1101, u"Guarda e estacionamento de veiculos terrestres automotores, de aeronaves e de embarcacoes."},
    {1102, u"Vigilancia, seguranca ou monitoramento de bens, pessoas e semoventes"},
    {1103, u"Escolta, inclusive de veiculos e cargas."},
    {1104, u"Armazenamento, deposito, carga, descarga, arrumacao e guarda de bens de qualquer especie."},
    {1201, u"Espetaculos teatrais."},
    {1202, u"Exibicoes cinematograficas."},
    {1203, u"Espetaculos circenses."},
    {1204, u"Programas de auditorio."},
    {1205, u"Parques de diversoes, centros de lazer e congeneres."},
    {1206, u"Boates, taxi-dancing e congeneres."},
    {1207, u"Shows, ballet, dancas, desfiles, bailes, operas, concertos, recitais, festivais e congeneres."},
    {1208, u"Feiras, exposicoes, congressos e congeneres."},
    {1209, u"Bilhares, boliches e diversoes eletronicas ou nao."},
    {1210, u"Corridas e competicoes de animais."},
    {1211, u"Competicoes esportivas ou de destreza fisica ou intelectual, com ou sem a participacao do "
           u"espectador."},
    {1212, u"Execucao de musica."},
    {1213,
     u"Producao, mediante ou sem encomenda previa, de eventos, espetaculos, entrevistas, shows, ballet, "
     u"dancas, desfiles, bailes, teatros, operas, concertos, recitais, festivais e congeneres."},
    {1214,
     u"Fornecimento de musica para ambientes fechados ou nao, mediante transmissao por qualquer processo."},
    {1215, u"Desfiles de blocos carnavalescos ou folcloricos, trios eletricos e congeneres."},
    {1216, u"Exibicao de filmes, entrevistas, musicais, espetaculos, shows, concertos, desfiles, operas, "
           u"competicoes esportivas, de destreza intelectual ou congeneres."},
    {1217, u"Recreacao e animacao, inclusive em festas e eventos de qualquer natureza."},
    {1301, u"(VETADO)"},
    {1302, u"Fonografia ou gravacao de sons, inclusive trucagem, dublagem, mixagem e congeneres."},
    {1303, u"Fotografia e cinematografia, inclusive revelacao, ampliacao, copia, reproducao, trucagem e "
           u"congeneres."},
    {1304, u"Reprografia, microfilmagem e digitalizacao."},
    {1305,
     u"Composicao grafica, inclusive confeccao de impressos graficos, fotocomposicao, clicheria, "
     u"zincografia, litografia e fotolitografia, exceto se destinados a posterior operacao de "
     u"comercializacao ou industrializacao, ainda que incorporados, de qualquer forma, a outra mercadoria "
     u"que deva ser objeto de posterior circulacao, tais como bulas, rotulos, etiquetas, caixas, cartuchos, "
     u"embalagens e manuais tecnicos e de instrucao, quando ficarao sujeitos ao ICMS."},
    {1401, u"Lubrificacao, limpeza, lustracao, revisao, carga e recarga, conserto, restauracao, blindagem, "
           u"manutencao e conservacao de maquinas, veiculos, aparelhos, equipamentos, motores, elevadores ou "
           u"de qualquer objeto (exceto pecas e partes empregadas, que ficam sujeitas ao ICMS)."},
    {1402, u"Assistencia tecnica."},
    {1403, u"Recondicionamento de motores (exceto pecas e partes empregadas, que ficam sujeitas ao ICMS)."},
    {1404, u"Recauchutagem ou regeneracao de pneus."},
    {1405, u"Restauracao, recondicionamento, acondicionamento, pintura, beneficiamento, lavagem, secagem, "
           u"tingimento, galvanoplastia, anodizacao, corte, recorte, plastificacao, costura, acabamento, "
           u"polimento e congeneres de objetos quaisquer."},
    {1406, u"Instalacao e montagem de aparelhos, maquinas e equipamentos, inclusive montagem industrial, "
           u"prestados ao usuario final, exclusivamente com material por ele fornecido."},
    {1407, u"Colocacao de molduras e congeneres."},
    {1408, u"Encadernacao, gravacao e douracao de livros, revistas e congeneres."},
    {1409, u"Alfaiataria e costura, quando o material for fornecido pelo usuario final, exceto aviamento."},
    {1410, u"Tinturaria e lavanderia."},
    {1411, u"Tapecaria e reforma de estofamentos em geral."},
    {1412, u"Funilaria e lanternagem."},
    {1413, u"Carpintaria e serralheria."},
    {1414, u"Guincho intramunicipal, guindaste e icamento."},
    {1501, u"Administracao de fundos quaisquer, de consorcio, de cartao de credito ou debito e congeneres, "
           u"de carteira de clientes, de cheques pre-datados e congeneres."},
    {1502,
     u"Abertura de contas em geral, inclusive conta-corrente, conta de investimentos e aplicacao e caderneta "
     u"de poupanca, no Pais e no exterior, bem como a manutencao das referidas contas ativas e inativas."},
    {1503, u"Locacao e manutencao de cofres particulares, de terminais eletronicos, de terminais de "
           u"atendimento e de bens e equipamentos em geral."},
    {1504, u"Fornecimento ou emissao de atestados em geral, inclusive atestado de idoneidade, atestado de "
           u"capacidade financeira e congeneres."},
    {1505, u"Cadastro, elaboracao de ficha cadastral, renovacao cadastral e congeneres, inclusao ou exclusao "
           u"no Cadastro de Emitentes de Cheques sem Fundos - CCF ou em quaisquer outros bancos cadastrais."},
    {1506, u"Emissao, reemissao e fornecimento de avisos, comprovantes e documentos em geral; abono de "
           u"firmas; coleta e entrega de documentos, bens e valores; comunicacao com outra agencia ou com a "
           u"administracao central; licenciamento eletronico de veiculos; transferencia de veiculos; "
           u"agenciamento fiduciario ou depositario; devolucao de bens em custodia."},
    {1507,
     u"Acesso, movimentacao, atendimento e consulta a contas em geral, por qualquer meio ou processo, "
     u"inclusive por telefone, fac-simile, internet e telex, acesso a terminais de atendimento, inclusive "
     u"vinte e quatro horas; acesso a outro banco e a rede compartilhada; fornecimento de saldo, extrato e "
     u"demais informacoes relativas a contas em geral, por qualquer meio ou processo."},
    {1508,
     u"Emissao, reemissao, alteracao, cessao, substituicao, cancelamento e registro de contrato de credito; "
     u"estudo, analise e avaliacao de operacoes de credito; emissao, concessao, alteracao ou contratacao de "
     u"aval, fianca, anuencia e congeneres; servicos relativos a abertura de credito, para quaisquer fins."},
    {1509, u"Arrendamento mercantil (leasing) de quaisquer bens, inclusive cessao de direitos e obrigacoes, "
           u"substituicao de garantia, alteracao, cancelamento e registro de contrato, e demais servicos "
           u"relacionados ao arrendamento mercantil (leasing)."},
    {1510,
     u"Servicos relacionados a cobrancas, recebimentos ou pagamentos em geral, de titulos quaisquer, de "
     u"contas ou carnes, de cambio, de tributos e por conta de terceiros, inclusive os efetuados por meio "
     u"eletronico, automatico ou por maquinas de atendimento; fornecimento de posicao de cobranca, "
     u"recebimento ou pagamento; emissao de carnes, fichas de compensacao, impressos e documentos em geral."},
    {1511, u"Devolucao de titulos, protesto de titulos, sustacao de protesto, manutencao de titulos, "
           u"reapresentacao de titulos, e demais servicos a eles relacionados."},
    {1512, u"Custodia em geral, inclusive de titulos e valores mobiliarios."},
    {1513,
     u"Servicos relacionados a operacoes de cambio em geral, edicao, alteracao, prorrogacao, cancelamento e "
     u"baixa de contrato de cambio; emissao de registro de exportacao ou de credito; cobranca ou deposito no "
     u"exterior; emissao, fornecimento e cancelamento de cheques de viagem; fornecimento, transferencia, "
     u"cancelamento e demais servicos relativos a carta de credito de importacao, exportacao e garantias "
     u"recebidas; envio e recebimento de mensagens em geral relacionadas a operacoes de cambio."},
    {1514, u"Fornecimento, emissao, reemissao, renovacao e manutencao de cartao magnetico, cartao de "
           u"credito, cartao de debito, cartao salario e congeneres."},
    {1515, u"Compensacao de cheques e titulos quaisquer; servicos relacionados a deposito, inclusive "
           u"deposito identificado, a saque de contas quaisquer, por qualquer meio ou processo, inclusive em "
           u"terminais eletronicos e de atendimento."},
    {1516, u"Emissao, reemissao, liquidacao, alteracao, cancelamento e baixa de ordens de pagamento, ordens "
           u"de credito e similares, por qualquer meio ou processo; servicos relacionados a transferencia de "
           u"valores, dados, fundos, pagamentos e similares, inclusive entre contas em geral."},
    {1517, u"Emissao, fornecimento, devolucao, sustacao, cancelamento e oposicao de cheques quaisquer, "
           u"avulso ou por talao."},
    {1518, u"Servicos relacionados a credito imobiliario, avaliacao e vistoria de imovel ou obra, analise "
           u"tecnica e juridica, emissao, reemissao, alteracao, transferencia e renegociacao de contrato, "
           u"emissao e reemissao do termo de quitacao e demais servicos relacionados a credito imobiliario."},
    {1520, u"Engenharia, agronomia, arquitetura, urbanismo e congêneres."},
    {1601, u"Servicos de transporte coletivo municipal rodoviario, metroviario, ferroviario e aquaviario de "
           u"passageiros."},
    {1602, u"Outros servicos de transporte de natureza municipal."},
    {1701, u"Assessoria ou consultoria de qualquer natureza, nao contida em outros itens desta lista; "
           u"analise, exame, pesquisa, coleta, compilacao e fornecimento de dados e informacoes de qualquer "
           u"natureza, inclusive cadastro e similares."},
    {1702,
     u"Datilografia, digitacao, estenografia, expediente, secretaria em geral, resposta audivel, redacao, "
     u"edicao, interpretacao, revisao, traducao, apoio e infra-estrutura administrativa e congeneres."},
    {1703, u"Planejamento, coordenacao, programacao ou organizacao tecnica, financeira ou administrativa."},
    {1704, u"Recrutamento, agenciamento, selecao e colocacao de mao-de-obra."},
    {1705, u"Fornecimento de mao-de-obra, mesmo em carater temporario, inclusive de empregados ou "
           u"trabalhadores, avulsos ou temporarios, contratados pelo prestador de servico."},
    {1706, u"Propaganda e publicidade, inclusive promocao de vendas, planejamento de campanhas ou sistemas "
           u"de publicidade, elaboracao de desenhos, textos e demais materiais publicitarios."},
    {1707, u"(VETADO)"},
    {1708, u"Franquia (franchising)."},
    {1709, u"Pericias, laudos, exames tecnicos e analises tecnicas."},
    {1710, u"Planejamento, organizacao e administracao de feiras, exposicoes, congressos e congeneres."},
    {1711, u"Organizacao de festas e recepcoes; bufe (exceto o fornecimento de alimentacao e bebidas, que "
           u"fica sujeito ao ICMS)."},
    {1712, u"Administracao em geral, inclusive de bens e negocios de terceiros."},
    {1713, u"Leilao e congeneres."},
    {1714, u"Advocacia."},
    {1715, u"Arbitragem de qualquer especie, inclusive juridica."},
    {1716, u"Auditoria."},
    {1717, u"Analise de Organizacao e Metodos."},
    {1718, u"Atuaria e calculos tecnicos de qualquer natureza."},
    {1719, u"Contabilidade, inclusive servicos tecnicos e auxiliares."},
    {1720, u"Consultoria e assessoria economica ou financeira."},
    {1721, u"Estatistica."},
    {1722, u"Cobranca em geral."},
    {1723, u"Assessoria, analise, avaliacao, atendimento, consulta, cadastro, selecao, gerenciamento de "
           u"informacoes, administracao de contas a receber ou a pagar e em geral, relacionados a operacoes "
           u"de faturizacao (factoring)."},
    {1724, u"Apresentacao de palestras, conferencias, seminarios e congeneres."},
    {1725, u"Insercao de textos, desenhos e outros materiais de propaganda e publicidade, em qualquer meio "
           u"(exceto em livros, jornais, periodicos e nas modalidades de servicos de radiodifusao sonora e "
           u"de sons e imagens de recepcao livre e gratuita)."},
    {1801,
     u"Servicos de regulacao de sinistros vinculados a contratos de seguros; inspecao e avaliacao de riscos "
     u"para cobertura de contratos de seguros; prevencao e gerencia de riscos seguraveis e congeneres."},
    {1901, u"Servicos de distribuicao e venda de bilhetes e demais produtos de loteria, bingos, cartoes, "
           u"pules ou cupons de apostas, sorteios, premios, inclusive os decorrentes de titulos de "
           u"capitalizacao e congeneres."},
    {2001, u"Servicos portuarios, ferroportuarios, utilizacao de porto, movimentacao de passageiros, reboque "
           u"de embarcacoes, rebocador escoteiro, atracacao, desatracacao, servicos de praticagem, "
           u"capatazia, armazenagem de qualquer natureza, servicos acessorios, movimentacao de mercadorias, "
           u"servicos de apoio maritimo, de movimentacao ao largo, servicos de armadores, estiva, "
           u"conferencia, logistica e congeneres."},
    {2002, u"Servicos aeroportuarios, utilizacao de aeroporto, movimentacao de passageiros, armazenagem de "
           u"qualquer natureza, capatazia, movimentacao de aeronaves, servicos de apoio aeroportuarios, "
           u"servicos acessorios, movimentacao de mercadorias, logistica e congeneres."},
    {2003, u"Servicos de terminais rodoviarios, ferroviarios, metroviarios, movimentacao de passageiros, "
           u"mercadorias, inclusive suas operacoes, logistica e congeneres."},
    {2101, u"Servicos de registros publicos, cartorarios e notariais."},
    {2201, u"Servicos de exploracao de rodovia mediante cobranca de preco ou pedagio dos usuarios, "
           u"envolvendo execucao de servicos de conservacao, manutencao, melhoramentos para adequacao de "
           u"capacidade e seguranca de transito, operacao, monitoracao, assistencia aos usuarios e outros "
           u"servicos definidos em contratos, atos de concessao ou de permissao ou em normas oficiais."},
    {2301, u"Servicos de programacao e comunicacao visual, desenho industrial e congeneres."},
    {2401, u"Servicos de chaveiros, confeccao de carimbos, placas, sinalizacao visual, banners, adesivos e "
           u"congeneres."},
    {2501, u"Funerais, inclusive fornecimento de caixao, urna ou esquifes; aluguel de capela; transporte do "
           u"corpo cadaverico; fornecimento de flores, coroas e outros paramentos; desembaraco de certidao "
           u"de obito; fornecimento de veu, essa e outros adornos; embalsamento, embelezamento, conservacao "
           u"ou restauracao de cadaveres."},
    {2502, u"Translado intramunicipal e cremacao de corpos e partes de corpos cadavericos."},
    {2503, u"Planos ou convenio funerarios."},
    {2504, u"Manutencao e conservacao de jazigos e cemiterios."},
    {2505, u"Cessao de uso de espacos em cemiterios para sepultamento."},
    {2601, u"Servicos de coleta remessa ou entrega de correspondencias, documentos, objetos, bens ou "
           u"valores, inclusive pelos correios e suas agencias franqueadas; courrier e congeneres."},
    {2701, u"Servicos de assistencia social."},
    {2798, u"Licenciamento ou cessão de direito de uso de programas de computação, inclusive distribuição."},
    {2801, u"Servicos de avaliacao de bens e servicos de qualquer natureza."},
    {2901, u"Servicos de biblioteconomia."},
    {3001, u"Servicos de biologia, biotecnologia e quimica."},
    {3101, u"Servicos tecnicos em edificacoes, eletronica, eletrotecnica, mecanica, telecomunicacoes e "
           u"congeneres."},
    {3201, u"Servicos de desenhos tecnicos."},
    {3301, u"Servicos de desembaraco aduaneiro, comissarios, despachantes e congeneres."},
    {3401, u"Servicos de investigacoes particulares, detetives e congeneres."},
    {3501, u"Servicos de reportagem, assessoria de imprensa, jornalismo e relacoes publicas."},
    {3601, u"Servicos de meteorologia."},
    {3701, u"Servicos de artistas, atletas, modelos e manequins."},
    {3801, u"Servicos de museologia."},
    {3901, u"Servicos de ourivesaria e lapidacao (quando o material for fornecido pelo tomador do servico)."},
    {4001, u"Obras de arte sob encomenda."},
    {4030, u"Medicina e biomedicina"},
    {6491, u"Fornecimento de mão-de-obra, mesmo em caráter temporário, inclusive de empregados ou "
           u"trabalhadores, avulsos ou temporários, contratados pelo prestador de serviço."},
};

// Evaluated at compile time for the static_assert below, so the order costs nothing when the
// program runs. Comparing neighbours is enough: if each key is greater than the one before it, the
// whole table is ascending.
constexpr bool ServicosEmOrdem()
{
    // Starts at 1 because each row is compared with the one before it. The test uses >= and not >,
    // so a repeated key fails as well: 1518, 1520, 1601 passes, while 1518, 1520, 1520 does not.
    // Keys are therefore unique, and a code can match one row at most.
    for (std::size_t i = 1; i < std::size(kItens); ++i)
        if (kItens[i - 1].chave >= kItens[i].chave)
            return false;
    return true;
}
// The binary search in DescricaoItemListaServico needs this order. With a row out of place the
// search could step past it and report an existing code as not found, with no other sign of
// trouble. A new row must go in at its sorted place, not at the end.
static_assert(ServicosEmOrdem(), "service rows must be in ascending key order");

// The code read as an integer the way the list codes are written: an optional
// sign and decimal digits; anything else counts as 0.
int Chave(const QString &codigo)
{
    // Needed to tell a failed conversion from a number. Conversion fails for an empty string, for
    // a code with a dot such as "07.02", and for a number too large for int, such as
    // "99999999999".
    bool ok = false;
    // Base 10 is given outright so that leading zeros are harmless: "0702" and "702" both become
    // 702. With base 0, Qt would follow the C convention and read "0101" as octal, giving 65
    // instead of 101.
    const int n = codigo.toInt(&ok, 10);
    // Zero serves as the "no such code" key. The smallest key in the table is 101, so 0 matches no
    // row and bad input ends as an empty description, never as the text of some other service.
    // Whoever adds rows has to keep 0 out of the table for this to hold.
    return ok ? n : 0;
}

} // namespace

// The code is expected as digits without a dot: "702", or "0702" with its leading zero. "07.02" is
// not a number to Chave and yields an empty string. Subitems marked "(VETADO)", such as 714, are
// ordinary rows, so their code returns that word and not an empty string; a caller that treats
// them apart must compare the text.
QString DescricaoItemListaServico(const QString &codigo)
{
    // No separate check for bad input is needed after this: a code that cannot be read arrives as
    // 0 and a negative one as a negative key, and both simply fail the equality test at the end.
    const int chave = Chave(codigo);
    // The position one past the last row. It is both the upper bound of the search and the value
    // lower_bound returns when no key is large enough, so it must not be dereferenced.
    const auto *fim = std::end(kItens);
    // Finds the first row whose key is not less than the one sought. The keys have gaps, for
    // example from 1518 to 1520 and from 2701 to 2798, so the table cannot be indexed by key. The
    // comparison takes a row on the left and a plain int on the right, the order in which
    // lower_bound calls it, which avoids building a dummy row for the search.
    const auto *it = std::lower_bound(std::begin(kItens), fim, chave,
                                      [](const TItemServico &i, int c) { return i.chave < c; });
    // The row found is only a candidate. Code 1519 lands on row 1520 and is turned away by the
    // equality test; 9999 is beyond the last key, 6491, and gives fim. The end test has to come
    // first, because reading chave through fim would be undefined behaviour. toString copies the
    // literal into a string the caller owns.
    return it != fim && it->chave == chave ? it->texto.toString() : QString();
}

// Here the code is text and not a number, so it has to be written as the file writes it: "0702"
// does not find a line that holds "07.02", although DescricaoItemListaServico would accept "0702".
// An empty result covers several cases alike: empty code, no file, a file that cannot be opened,
// no line with the code, or lines that hold nothing besides it. The file is read afresh on each
// call, so edits to it show at once, but many lookups in a row repeat the whole read.
QString BuscarTabServicos(const QString &codigo, const QString &pasta)
{
    // Starts empty and is what the early exits return, so a caller gets the same answer whether
    // the file is absent or the code is not in it.
    QString resultado;
    // filePath puts the separator between folder and name, so pasta works with or without a
    // trailing one. An empty pasta stands for the current working directory, as QDir defines it.
    // The file name is used in exactly this spelling, which matters on file systems that
    // distinguish case.
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("TabServicos.txt"));
    // The empty code has to be stopped here: indexOf finds an empty string at position 0 of any
    // line, so the first line with text would come back whole as if it were the description. The
    // isFile test leaves out a missing file as well as a folder that happens to have this name.
    if (codigo.isEmpty() || !QFileInfo(arquivo).isFile())
        return resultado;
    // A local object, so the file is closed by its destructor on each way out of the function,
    // including the return just below.
    QFile f(arquivo);
    // The file can exist and still not open, for instance for lack of permission, or because it
    // was removed after the test above. It is opened without the Text flag, so the bytes arrive
    // unchanged and line ends are dealt with further down.
    if (!f.open(QIODevice::ReadOnly))
        return resultado;
    // The raw bytes are kept in a variable because they may be decoded twice. The whole file is
    // read before any decoding, since the encoding is chosen once for the entire text and not line
    // by line: an invalid sequence near the end changes how the first line is read too.
    const QByteArray bytes = f.readAll();
    // Text beside the program is written in UTF-8 or, from older tools, in
    // the single-byte code page.
    auto decodificador = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The variable must be a QString, not auto. Calling the decoder returns a small proxy object,
    // and the decoding takes place when that proxy is converted to QString. With auto, hasError
    // below would be asked before any byte had been looked at, and the fallback would not be
    // taken.
    QString texto = decodificador(bytes);
    // In the single-byte code page "ção" is the bytes E7 E3 6F. E7 opens a three-byte UTF-8
    // sequence and E3 cannot continue it, so the decoder reports an error and the text is built
    // again from the original bytes. The Stateless flag makes a sequence cut off at the end of the
    // file count as an error too, instead of being held back for a next call. Plain ASCII is valid
    // UTF-8 and reads the same in both encodings, so it needs no fallback.
    if (decodificador.hasError())
        texto = rtl::fromCp1252(bytes);
    // A line ends at a line feed, a carriage return, or the two together.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Must come after the pair has been replaced. Done first, it would turn each "\r\n" into
    // "\n\n" and put an empty line after each real one. From here on the line feed is the only
    // line end left, so a single split is enough.
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Empty pieces are kept. A text that ends in a line feed gives a last empty string, and an
    // empty file gives a list with one empty string; neither can contain the code, which is known
    // not to be empty by now, so the loop passes over them.
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // Lines are tried in file order, and the first one that leaves some text decides the answer.
    // When several lines hold the code, their order in the file therefore matters.
    for (const QString &linha : linhas) {
        // The code may stand at any place in the line, not just at the start, and letter case
        // counts. The position is kept because the removal below needs it.
        const qsizetype pos = linha.indexOf(codigo);
        if (pos < 0)
            continue;
        // Works on a copy, since linha is a const reference into the list. Only the occurrence at
        // pos is cut out; text before it, text after it and any repeat of the code stay. With code
        // "07.02", the line "07.02 Execucao de obras" becomes " Execucao de obras" before Trim
        // sees it. A separator is not removed: "07.02 - Obras" keeps its hyphen.
        resultado = rtl::Trim(QString(linha).remove(pos, codigo.size()));
        // A line that holds the code and nothing else leaves an empty string, and the search goes
        // on to later lines instead of stopping there. If no later line gives any text, resultado
        // is still empty, the same answer as for a code that was not found.
        if (!resultado.isEmpty())
            break;
    }
    // Reached either through the break, with a text that is not empty, or after the last line,
    // with an empty string.
    return resultado;
}

// Same lookup with the folder of the running executable in place of a given one, which need not be
// the current working directory. Its rules for the code and for empty results are those of the
// two-argument form.
QString BuscarTabServicos(const QString &codigo)
{
    // Qt can tell this folder only once a QCoreApplication object exists. Before that it returns
    // an empty path, and the search would take place in the working directory, so code that runs
    // earlier should call the two-argument form with its own folder.
    return BuscarTabServicos(codigo, QCoreApplication::applicationDirPath());
}
