#!/usr/bin/env python3
"""The table scripts/bench ends with: for each figure of bench/objetivos.tsv, what its benchmark
measured, the raw statement's figure it is compared with, their ratio, the goal and whether it
is met. Reads the JSON files the benchmark executables wrote."""
import json
import sys


def carrega(arquivos):
    medidas = {}
    for arquivo in arquivos:
        try:
            with open(arquivo, encoding="utf-8") as f:
                dados = json.load(f)
        except (OSError, ValueError):
            continue
        for b in dados.get("benchmarks", []):
            if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
                continue
            nome = b.get("run_name", b["name"]).split("/")[0]
            medidas[nome] = b
    return medidas


ESCALA_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}


def ms(b):
    return b["real_time"] * ESCALA_MS[b.get("time_unit", "ns")]


def valor(b, medida):
    if medida == "time":
        return ms(b), "ms"
    nome, _, unidade = medida.partition(":")[2].partition(" ")
    return (float(b[nome]) if nome in b else None), unidade


def formata(v, unidade):
    if v is None:
        return "-"
    if unidade == "ms" and v >= 1000:
        return f"{v / 1000:.2f} s"
    return f"{v:.1f} {unidade}".strip()


def main():
    objetivos, arquivos = sys.argv[1], sys.argv[2:]
    medidas = carrega(arquivos)
    linhas = []
    with open(objetivos, encoding="utf-8") as f:
        for texto in f:
            if not texto.strip() or texto.startswith("#"):
                continue
            figura, nome, medida, bruto, meta, razao_max = [c.strip() for c in texto.rstrip("\n").split("\t")]
            b = medidas.get(nome)
            medido, unidade = valor(b, medida) if b else (None, "")
            rb = medidas.get(bruto) if bruto != "-" else None
            bruto_ms = ms(rb) if rb else None
            razao = medido / bruto_ms if (medido is not None and bruto_ms) else None
            meta_num, _, meta_unidade = meta.partition(" ")
            limite = float("inf") if meta == "-" else float(meta_num) * (1000.0 if meta_unidade == "s" else 1.0)
            if medido is None:
                atingida = "not run"
            else:
                ok = medido < limite
                if razao_max != "-" and razao is not None:
                    ok = ok and razao <= float(razao_max)
                atingida = "met" if ok else "NOT MET"
            partes = ([f"< {meta}"] if meta != "-" else []) + ([f"<= {razao_max}x raw"] if razao_max != "-" else [])
            meta_texto = ", ".join(partes)
            linhas.append((figura, formata(medido, unidade), formata(bruto_ms, "ms") if rb else "-",
                           f"{razao:.2f}" if razao is not None else "-", meta_texto, atingida))
    cab = ("figure", "measured", "raw statement", "ratio", "goal", "met")
    larg = [max(len(c), *(len(l[i]) for l in linhas)) for i, c in enumerate(cab)] if linhas else [len(c) for c in cab]
    print()
    print(" | ".join(c.ljust(larg[i]) for i, c in enumerate(cab)))
    print("-|-".join("-" * w for w in larg))
    for l in linhas:
        print(" | ".join(v.ljust(larg[i]) for i, v in enumerate(l)))
    return 1 if any(l[5] == "NOT MET" for l in linhas) else 0


if __name__ == "__main__":
    sys.exit(main())
