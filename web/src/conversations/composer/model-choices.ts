// The model catalogue as the composer's picker shows it: searched, grouped by provider.

/** One model a bot can answer with. */
export interface CatalogueModel {
  readonly key: string;
  readonly name: string;
  readonly provider: string;
}

/** The catalogue and the model Auto uses now, when the service says. */
export interface ModelCatalogue {
  readonly models: readonly CatalogueModel[];
  readonly autoName?: string | undefined;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** Reads the catalogue answer defensively. */
export function readCatalogue(value: unknown): ModelCatalogue {
  const r = (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;
  const models = Array.isArray(r.models) ? (r.models as unknown[]) : [];
  const auto = r.auto_model as { name?: unknown } | null | undefined;
  const autoName = text(auto?.name);
  return {
    models: models.map((m) => {
      const model = (m ?? {}) as Record<string, unknown>;
      return { key: text(model.key), name: text(model.name), provider: text(model.provider) };
    }),
    autoName: autoName === '' ? undefined : autoName,
  };
}

/** What the button says for the bot's model: "Auto", the model's name, or its key when unknown. */
export function modelLabel(model: string, catalogue: ModelCatalogue | undefined): string {
  if (model === '' || model === 'auto') {
    return 'Auto';
  }
  return catalogue?.models.find((m) => m.key === model)?.name ?? model;
}

/** What the menu shows for a search: whether Auto is offered, and the matching models by provider. */
export function modelChoices(
  catalogue: ModelCatalogue,
  search: string,
): { auto: boolean; groups: { provider: string; models: CatalogueModel[] }[] } {
  const needle = search.trim().toLowerCase();
  const groups: { provider: string; models: CatalogueModel[] }[] = [];
  for (const model of catalogue.models) {
    const matches =
      model.name.toLowerCase().includes(needle) || model.provider.toLowerCase().includes(needle);
    if (!matches) {
      continue;
    }
    const group = groups.find((g) => g.provider === model.provider);
    if (group === undefined) {
      groups.push({ provider: model.provider, models: [model] });
    } else {
      group.models.push(model);
    }
  }
  return { auto: 'auto'.includes(needle), groups };
}
