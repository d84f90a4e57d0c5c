#!/usr/bin/env python3
"""Writes DBEMPRESA.sql, the reference schema of the store's database.

The tables come from columns.txt (the single list of tables and columns), the
views from views.sql and the stored procedures and triggers from
procedures.sql; keys, generators, foreign keys, unique rules and indexes are
declared below. The output is deterministic: running the script twice gives
the same file, so DBEMPRESA.sql is kept in the repository and the schema test
checks that it is up to date.

    gen_dbempresa.py            rewrite db/DBEMPRESA.sql
    gen_dbempresa.py --check    exit 1 when db/DBEMPRESA.sql is out of date
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Generators that do not number a table's key: invoice, lot and document
# numbers, boleto numbers, the SAT devices' session numbers, the day of the
# last recount of the index statistics, and the old
# integer keys of the order-pad tables that the start-up migration drops once
# it has moved them to UUID keys.
EXTRA_GENERATORS = [
    "GEN_CAIXA_BOLETO",
    "GEN_CAIXA_BOLETOREM",
    # the day (Julian) the index statistics were last recounted
    "GEN_ESTATISTICAS",
    # the day (Julian) the alerts' counts were last recounted; 0: never,
    # and the alerts count their tables themselves
    "GEN_ALERTAS",
    # not 0 once the closed sales made before ITENSVENDIDOS have their rows
    # there; until then the curves over a period read the sales themselves
    "GEN_ITENSVENDIDOS",
    "GEN_FATURA",
    "GEN_MDFE_LOTE",
    "GEN_MDFE_NUMERO",
    "GEN_NOTASERV_LOTE",
    "GEN_NOTASERV_NUMERO",
    "GEN_NOTASFISCAIS_LOTE",
    "GEN_NOTASFISCAIS_NUMERO",
    "GEN_NOTASFISCAIS_NUMEROC",
    "GEN_NOTASMANIFDEST_LOTE",
    "GEN_SAT_SESSAO",
] + [
    # the turns of the sixteen lines of sales booking their stock
    "GEN_FILA_ESTOQUE_%d" % n for n in range(16)
]

# Unique rules the program relies on by name (the product screen turns a
# violation of PRODUTOS_CODBARRAS into its own message).
UNIQUES = [
    ("PRODUTOS_CODBARRAS", "PRODUTOS", "PRO_CODBARRAS"),
]

# Foreign keys: only the detail tables whose parent column the program fills
# from the parent row it has just posted. Deleting the parent deletes its
# details, so no delete order of the program can be refused. Named
# <table>_<column>, or <prefix>_<column> where that would pass 31 characters.
FOREIGN_KEYS = [
    ("NOTASITENS", "NTF_CODIGO", "NOTASFISCAIS"),
    ("NOTASFORMAS", "NTF_CODIGO", "NOTASFISCAIS"),
    ("NOTASPAG", "NTF_CODIGO", "NOTASFISCAIS"),
    ("NOTASREF", "NTF_CODIGO", "NOTASFISCAIS"),
    ("NOTASCARTAS", "NTF_CODIGO", "NOTASFISCAIS"),
    ("NOTASITENSRAST", "NTI_CODIGO", "NOTASITENS"),
    ("NOTASCOMBORIG", "NTI_CODIGO", "NOTASITENS"),
    ("NOTASERVITENS", "NFS_CODIGO", "NOTASERV"),
    ("NOTASERVPAG", "NFS_CODIGO", "NOTASERV"),
    ("NOTASERVDEDUZ", "NFS_CODIGO", "NOTASERV"),
    ("MDFE_INFDOC", "MDF_UUID", "MDFE"),
    ("MDFE_REBOQUE", "MDF_UUID", "MDFE"),
    ("MDFE_SEG", "MDF_UUID", "MDFE"),
    ("MDFE_INFDOC_TRANSP", "MDI_UUID", "MDFE_INFDOC"),
    ("MDFE_INFDOC_TRANSP_CARGA", "MDT_UUID", "MDFE_INFDOC_TRANSP"),
    ("MDFE_INFDOC_TRANSP_PERI", "MDT_UUID", "MDFE_INFDOC_TRANSP"),
    ("SATPRODUTOS", "SAT_CODIGO", "SAT"),
    ("SATPAGAMENTO", "SAT_CODIGO", "SAT"),
]

# Columns the lists search, filter and order on, besides the join columns
# (every column named after another table's key gets an index on its own,
# except in the single settings row of CONFIGURA).
SEARCH_INDEXES = [
    ("CAIXA", "CAI_DATA"), ("CAIXA", "CAI_VENCIMENTO"), ("CAIXA", "CAI_PAGAMENTO"),
    # The cash book's alert "RENEGOC. - 5 DIAS" counts the open entries
    # renegotiated to the next days each time the list opens (few of them).
    ("CAIXA", "CAI_RENEGOCIADO"),
    ("CAIXA", "CAI_ID"), ("CAIXAFUN", "CAI_ID"), ("CONTATOS", "CON_NOME"),
    # The product list's alerts count the products near their expiry date and
    # below their minimum stock every time the list opens.
    ("PRODUTOS", "PRO_VALIDADEMENOR"), ("PRODUTOS", "PRO_ESTOQUEMIN"),
    ("CONTATOS", "CON_CPF"), ("FUNCIONARIOS", "FUN_NOME"), ("PRODUTOS", "PRO_NOME"),
    ("PRODUTOS", "PRO_CATEGORIA"), ("PRODUTOS", "PRO_TIPO"), ("VENDAS", "VEN_DATA"),
    # The alert "ORÇAMENTOS 7 DIAS" counts the quotes due within a week at
    # every start and refresh of the alerts.
    ("VENDAS", "VEN_DATAVALIDORCAM"),
    ("COMPRAS", "COP_DATA"), ("ORDEMSERV", "OSE_DATA"), ("LOCACAO", "LOC_DATA"),
    ("COMANDAS", "COM_NUMERO"), ("FIADO", "FIA_ID"), ("CONTATOSCREDITO", "CCR_ID"),
    ("PONTOS", "PON_ID"), ("ESTOQUE", "EST_DATA"), ("NOTASFISCAIS", "NTF_NUMERO"),
    ("NOTASFISCAIS", "NTF_CHAVE"), ("NOTASFISCAIS", "NTF_DATAEMITE"),
    ("PRODUTOSCOD", "PRC_GTIN"),
    # The import of a supplier's note finds each item's product by its codes:
    # the bar code of the unit taxed and the supplier's own code.
    ("PRODUTOSCOD", "PRC_GTINTRIB"), ("PRODUTOS", "PRO_CODFORNECEDOR"),
    ("XMLS", "XML_CHAVE"), ("XMLS", "XML_DATA"),
    ("IBPT", "IBP_CODIGO"), ("SAT", "SAT_INTER_DATA"), ("MDFE", "MDF_DEMI"),
    ("TABCATEGORIAS", "TCA_ID"), ("ESTOQUECONTA", "ESC_DATA"),
    ("ESTOQUECONTA", "ESC_TIPO"), ("ESTOQUECONTA", "ESC_ID2"),
    ("ESTOQUECONTA", "ESC_ACERTAR"), ("LOG", "LOG_DATA"), ("MATERIAPRIMA", "MAT_PRODUTO"),
    # The curves over a period read the items sold by the day; a sale's head
    # rewrites its items' rows.
    ("ITENSVENDIDOS", "ITV_DATA"), ("ITENSVENDIDOS", "ITV_VENDA"),
]

# Name columns the big lists order by. The lists order text in the Portuguese
# collation (the query adds COLLATE WIN_PTBR), which an index of the column's
# own collation cannot serve: without an index of that collation every opening
# of the list sorts the whole table.
PTBR_ORDER_INDEXES = [("PRODUTOS", "PRO_NOME"), ("CONTATOS", "CON_NOME")]

# Indexes over several columns, ascending unless marked. The fiscal archive
# finds the best copy of a document by operation and id on every print, save
# and move; a store with years of notes must still answer at once. The sales
# list opens on its newest sales (VEN_DATA DESC, VEN_HORA DESC): read along a
# descending index, its first screen costs the same with a million sales as
# with a hundred, where a sort would order them all first.
COMPOUND_INDEXES = [
    ("XMLS", ("XML_OPERA", "XML_ID"), False),
    ("VENDAS", ("VEN_DATA", "VEN_HORA"), True),
    ("ALERTASCONTAGEM", ("ALC_ALERTA", "ALC_DATA"), False),
]

# Indexes over an expression: (name, table, expression, descending). The cash
# book opens on its open entries, then the paid ones, newest first
# (CAI_PAGAMENTO DESC NULLS FIRST, CAI_VENCIMENTO DESC). The engine reads no
# index in DESC NULLS FIRST order, so the list orders by one number that
# sorts the same way (CAIXA_ORDEM in the catalogue): the payment day, a
# missing one counting as the last day there is, times ten million, plus the
# due day, a missing one counting as below every day. Its text here and in the
# catalogue must stay the same, or the engine will not use the index.
CAIXA_ORDEM = ("DATEDIFF(DAY, DATE '0001-01-01', COALESCE(CAI_PAGAMENTO, DATE '9999-12-31')) * 10000000 + "
               "COALESCE(DATEDIFF(DAY, DATE '0001-01-01', CAI_VENCIMENTO) + 1, 0)")
# The main window's products alert counts the active products at or below
# their minimum stock; the comparison of two columns reads no index, so every
# refresh would read the whole table. The alert's count asks for this
# expression (its text the same as here) equal to 0.
PRODUTOS_ESTOQUEBAIXO = "IIF(PRO_ESTOQUEMIN > 0 AND PRO_ESTOQUE <= PRO_ESTOQUEMIN, 0, 1)"
EXPRESSION_INDEXES = [("IX_CAI_ORDEM", "CAIXA", CAIXA_ORDEM, True),
                      ("IX_PRO_ESTOQUEBAIXO", "PRODUTOS", PRODUTOS_ESTOQUEBAIXO, False)]

NAME_LIMIT = 31


class Table:
    def __init__(self, name, prefix, key, generator):
        self.name, self.prefix, self.key = name, prefix, key
        self.generator = None if generator == "-" else generator
        self.columns = []  # (name, type, not null)

    def column_names(self):
        return [c[0] for c in self.columns]


def read_tables(path):
    tables = []
    for lineno, raw in enumerate(open(path, encoding="ascii"), 1):
        line = raw.rstrip()
        if not line or line.lstrip().startswith("#"):
            continue
        head = re.fullmatch(r"TABLE (\w+) PREFIX (\w+) KEY (\w+) GENERATOR ([\w-]+)", line)
        if head:
            tables.append(Table(*head.groups()))
            continue
        col = re.fullmatch(r"  (\w+) +(.+?)( NOT NULL)?", line)
        if not col or not tables:
            sys.exit("%s:%d: cannot read %r" % (path, lineno, line))
        tables[-1].columns.append((col.group(1), col.group(2), bool(col.group(3))))
    return tables


def constraint_name(table, column, prefix):
    name = "%s_%s" % (table.name, column)
    if len(name) > NAME_LIMIT:
        name = "%s_%s" % (prefix, column)
    return name


def checked(name):
    if len(name) > NAME_LIMIT:
        sys.exit("name longer than %d characters: %s" % (NAME_LIMIT, name))
    return name


def section(title, first=False):
    bar = "/* " + "=" * 72 + " */"
    return ([] if first else ["", "COMMIT;"]) + ["", bar, "/* " + title.ljust(72) + " */", bar, ""]


def uuid_triggers(tables):
    """The key trigger of every UUID-keyed table, in the very text the start-up's
    order-pad migration creates: a new UUID is drawn until no row holds it."""
    out = ["SET TERM ^ ;", ""]
    for t in tables:
        if not t.key.endswith("_UUID"):
            continue
        select = "SELECT COUNT(*) FROM %s WHERE %s = :ID INTO :CN;" % (t.name, t.key)
        out += [
            "CREATE TRIGGER %s FOR %s ACTIVE" % (checked(t.name + "_UUID"), t.name),
            "BEFORE INSERT OR UPDATE POSITION 0",
            "AS",
            "DECLARE VARIABLE ID VARCHAR(36);",
            "DECLARE VARIABLE CN INTEGER;",
            "BEGIN",
            "   IF (NEW.%s IS NULL) THEN" % t.key,
            "     BEGIN",
            "       ID = UUID_TO_CHAR(GEN_UUID());",
            "       " + select,
            "       WHILE (:CN > 0) DO",
            "         BEGIN",
            "           ID = UUID_TO_CHAR(GEN_UUID());",
            "           " + select,
            "         END",
            "       NEW.%s = :ID;" % t.key,
            "     END",
            "END^",
            "",
        ]
    out.append("SET TERM ; ^")
    return out


def generate(tables, views_sql, procedures_sql):
    by_name = {t.name: t for t in tables}
    key_owner = {}
    for t in tables:
        key_owner.setdefault(t.key, t.name)

    def names_other_key(table, column):
        # CON_CODIGO, CON_CODIGO_CLIENTE and CAR_CODIGODEB all point at a key.
        return any(column.startswith(key) and owner != table.name for key, owner in key_owner.items())

    out = [
        "/* DBEMPRESA.sql: reference schema of the store's database.",
        "   Generated by db/gen_dbempresa.py from db/columns.txt, db/views.sql and",
        "   db/procedures.sql; change those and run the generator again. */",
        "",
        "SET SQL DIALECT 3;",
        "SET NAMES WIN1252;",
        "",
        "CREATE DATABASE 'DBEMPRESA.FDB' PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1252;",
        "",
        "/* Whoever runs this script may create the file with another default",
        "   character set (the start-up's reference database is made with NONE):",
        "   fix the default here, before the first column, so the reference and",
        "   the working database hold the same WIN1252 columns. */",
        "ALTER DATABASE SET DEFAULT CHARACTER SET WIN1252;",
        "COMMIT;",
        "",
        "/* One transaction per section rather than one per statement. */",
        "SET AUTODDL OFF;",
    ]

    out += section("Generators", first=True)
    generators = sorted({t.generator for t in tables if t.generator} | set(EXTRA_GENERATORS))
    out += ["CREATE GENERATOR %s;" % checked(g) for g in generators]

    out += section("Tables")
    for t in tables:
        if t.key not in t.column_names():
            sys.exit("%s: key %s is not a column" % (t.name, t.key))
        width = max(len(c[0]) for c in t.columns)
        lines = []
        for name, sqltype, not_null in t.columns:
            lines.append("    %s %s%s" % (name.ljust(width), sqltype,
                                          " NOT NULL" if not_null or name == t.key else ""))
        lines.append("    CONSTRAINT %s PRIMARY KEY (%s)" % (checked("PK_" + t.name), t.key))
        out.append("CREATE TABLE %s (" % t.name)
        out.append(",\n".join(lines))
        out.append(");")
        out.append("")

    out += section("Unique rules and foreign keys")
    for name, table, column in UNIQUES:
        out.append("ALTER TABLE %s ADD CONSTRAINT %s UNIQUE (%s);" % (table, checked(name), column))
    fk_columns = set()
    for table, column, parent in FOREIGN_KEYS:
        t, p = by_name[table], by_name[parent]
        if column not in t.column_names() or column != p.key:
            sys.exit("foreign key %s.%s -> %s does not match the parent's key" % (table, column, parent))
        name = checked(constraint_name(t, column, t.prefix))
        out.append("ALTER TABLE %s ADD CONSTRAINT %s FOREIGN KEY (%s)" % (table, name, column))
        out.append("    REFERENCES %s (%s) ON DELETE CASCADE ON UPDATE CASCADE;" % (parent, p.key))
        fk_columns.add((table, column))

    out += section("Indexes")
    indexed = set(fk_columns) | {(t, c) for _, t, c in UNIQUES}
    wanted = []
    for t in tables:
        for name, _, _ in t.columns:
            if name != t.key and t.name != "CONFIGURA" and names_other_key(t, name):
                wanted.append((t.name, name))
    wanted += SEARCH_INDEXES
    for table, column in wanted:
        if (table, column) in indexed:
            continue
        if column not in by_name[table].column_names():
            sys.exit("index on unknown column %s.%s" % (table, column))
        indexed.add((table, column))
        name = checked("IX_%s_%s" % (by_name[table].prefix, column))
        out.append("CREATE INDEX %s ON %s (%s);" % (name, table, column))
    for table, columns, descending in COMPOUND_INDEXES:
        for column in columns:
            if column not in by_name[table].column_names():
                sys.exit("index on unknown column %s.%s" % (table, column))
        name = checked("IX_%s_%s" % (by_name[table].prefix, "_".join(c.split("_", 1)[1] for c in columns)))
        out.append("CREATE %sINDEX %s ON %s (%s);" % ("DESCENDING " if descending else "", name, table,
                                                     ", ".join(columns)))
    for name, table, expression, descending in EXPRESSION_INDEXES:
        if table not in by_name:
            sys.exit("index on unknown table %s" % table)
        out.append("CREATE %sINDEX %s ON %s COMPUTED BY (%s);" % ("DESCENDING " if descending else "",
                                                                 checked(name), table, expression))
    for table, column in PTBR_ORDER_INDEXES:
        if column not in by_name[table].column_names():
            sys.exit("index on unknown column %s.%s" % (table, column))
        name = checked("IX_%s_PTBR" % column)
        out.append("CREATE INDEX %s ON %s COMPUTED BY (%s COLLATE WIN_PTBR);" % (name, table, column))

    out += section("Views")
    out.append(views_sql.strip())

    out += section("Key triggers of the UUID-keyed tables")
    out += uuid_triggers(tables)

    out += section("Stored procedures and triggers")
    out.append(procedures_sql.strip() or "/* none yet */")
    out += ["", "COMMIT;", "SET AUTODDL ON;", ""]
    return "\n".join(out)


def main():
    tables = read_tables(os.path.join(HERE, "columns.txt"))
    views = open(os.path.join(HERE, "views.sql"), encoding="ascii").read()
    procs_path = os.path.join(HERE, "procedures.sql")
    procs = open(procs_path, encoding="ascii").read() if os.path.exists(procs_path) else ""
    text = generate(tables, views, procs)
    target = os.path.join(HERE, "DBEMPRESA.sql")
    if "--check" in sys.argv[1:]:
        current = open(target, encoding="ascii").read() if os.path.exists(target) else ""
        if current != text:
            sys.exit("db/DBEMPRESA.sql is out of date: run db/gen_dbempresa.py")
        return
    with open(target, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
