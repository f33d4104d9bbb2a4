// Small composable decoders that turn untrusted JSON into typed records where it enters the page,
// so that everything past that point can trust its type instead of checking fields again.

/** A decoded value, or where in the input decoding failed and why. */
export type Decoded<T> =
  | { readonly ok: true; readonly value: T }
  | { readonly ok: false; readonly path: string; readonly reason: string };

/** A failed decoding. */
export type DecodeFailure = Extract<Decoded<unknown>, { ok: false }>;

/** Checks an unknown value and answers it typed, or a failure with its path and reason. */
export type Decoder<T> = (value: unknown) => Decoded<T>;

/** A decoder that also accepts an absent value; an object field decoded by it may be left out. */
export type OptionalDecoder<T> = Decoder<T | undefined> & { readonly optional: true };

/** The type a decoder answers. */
export type DecodedType<D> = D extends Decoder<infer T> ? T : never;

/** Field decoders of an object, by their names on the wire. */
export type Fields = Readonly<Record<string, Decoder<unknown>>>;

type OptionalKeys<F extends Fields> = {
  [K in keyof F]: F[K] extends { readonly optional: true } ? K : never;
}[keyof F];

type Simplify<T> = { [K in keyof T]: T[K] } & {};

/** The record an object decoder answers: fields of optional decoders may be absent. */
export type ObjectOf<F extends Fields> = Simplify<
  { [K in Exclude<keyof F, OptionalKeys<F>>]: DecodedType<F[K]> } & {
    [K in OptionalKeys<F>]?: Exclude<DecodedType<F[K]>, undefined>;
  }
>;

/** A successful decoding of a value. */
export function ok<T>(value: T): Decoded<T> {
  return { ok: true, value };
}

/** A failed decoding at the place being decoded; enclosing decoders add their part of the path. */
export function fail(reason: string): DecodeFailure {
  return { ok: false, path: '', reason };
}

function within(segment: string, failure: DecodeFailure): DecodeFailure {
  const rest =
    failure.path === '' || failure.path.startsWith('[') ? failure.path : `.${failure.path}`;
  return { ok: false, path: `${segment}${rest}`, reason: failure.reason };
}

function describeValue(value: unknown): string {
  if (value === null) {
    return 'null';
  }
  if (value === undefined) {
    return 'nothing';
  }
  if (Array.isArray(value)) {
    return 'an array';
  }
  switch (typeof value) {
    case 'number':
    case 'boolean':
      return String(value);
    case 'string':
      return 'a string';
    case 'object':
      return 'an object';
    default:
      return typeof value;
  }
}

function expected(what: string, value: unknown): DecodeFailure {
  return fail(`expected ${what}, got ${describeValue(value)}`);
}

function isRecord(value: unknown): value is Readonly<Record<string, unknown>> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Any string. */
export const str: Decoder<string> = (value) =>
  typeof value === 'string' ? ok(value) : expected('a string', value);

/** Any finite number. */
export const num: Decoder<number> = (value) =>
  typeof value === 'number' && Number.isFinite(value) ? ok(value) : expected('a number', value);

/** A whole number within the safe integer range. */
export const int: Decoder<number> = (value) =>
  Number.isSafeInteger(value) ? ok(value as number) : expected('a whole number', value);

/** True or false. */
export const bool: Decoder<boolean> = (value) =>
  typeof value === 'boolean' ? ok(value) : expected('true or false', value);

/** Any value at all, kept as it is; for parts of an answer the page only passes along. */
export const unknownValue: Decoder<unknown> = (value) => ok(value);

/** Exactly one of the given strings or numbers, such as the members of a wire enum. */
export function oneOf<const V extends readonly (string | number | boolean)[]>(
  ...values: V
): Decoder<V[number]> {
  return (value) =>
    values.includes(value as V[number])
      ? ok(value as V[number])
      : expected(`one of ${values.map((v) => JSON.stringify(v)).join(', ')}`, value);
}

/** Exactly the given value. */
export function literal<const V extends string | number | boolean>(expectedValue: V): Decoder<V> {
  return oneOf(expectedValue);
}

/** The decoded value, or null. */
export function nullable<T>(decoder: Decoder<T>): Decoder<T | null> {
  return (value) => (value === null ? ok(null) : decoder(value));
}

/** The decoded value, or undefined when it is absent or undefined. */
export function optional<T>(decoder: Decoder<T>): OptionalDecoder<T> {
  const run: Decoder<T | undefined> = (value) =>
    value === undefined ? ok(undefined) : decoder(value);
  return Object.assign(run, { optional: true as const });
}

/** An array whose every element decodes. */
export function array<T>(decoder: Decoder<T>): Decoder<T[]> {
  return (value) => {
    if (!Array.isArray(value)) {
      return expected('an array', value);
    }
    const out: T[] = [];
    for (const [index, element] of value.entries()) {
      const result = decoder(element);
      if (!result.ok) {
        return within(`[${index}]`, result);
      }
      out.push(result.value);
    }
    return ok(out);
  };
}

/** An object used as a map from any key to values that all decode. */
export function dict<T>(decoder: Decoder<T>): Decoder<Record<string, T>> {
  return (value) => {
    if (!isRecord(value)) {
      return expected('an object', value);
    }
    const out: Record<string, T> = {};
    for (const [key, element] of Object.entries(value)) {
      const result = decoder(element);
      if (!result.ok) {
        return within(key, result);
      }
      out[key] = result.value;
    }
    return ok(out);
  };
}

/**
 * An object with the given fields, decoded by their wire names. Fields not named are left out of
 * the result, so a record carries only what its type says; an absent optional field stays absent.
 */
export function object<F extends Fields>(fields: F): Decoder<ObjectOf<F>> {
  return (value) => {
    if (!isRecord(value)) {
      return expected('an object', value);
    }
    const out: Record<string, unknown> = {};
    for (const [name, decoder] of Object.entries(fields)) {
      const result = decoder(value[name]);
      if (!result.ok) {
        return within(name, result);
      }
      if (result.value !== undefined) {
        out[name] = result.value;
      }
    }
    return ok(out as ObjectOf<F>);
  };
}

/**
 * An object with the given fields that also keeps every other field as it came, for records the
 * page hands on whole, such as settings it sends back with one key changed.
 */
export function openObject<F extends Fields>(
  fields: F,
): Decoder<ObjectOf<F> & Readonly<Record<string, unknown>>> {
  const known = object(fields);
  return (value) => {
    const result = known(value);
    return result.ok ? ok({ ...(value as Record<string, unknown>), ...result.value }) : result;
  };
}

/**
 * One of several object shapes told apart by a string field, for example a frame's `type`. Each
 * shape's decoder sees the whole object; a missing or unknown tag fails on the tag's path.
 */
export function tagged<M extends Readonly<Record<string, Decoder<unknown>>>>(
  key: string,
  shapes: M,
): Decoder<DecodedType<M[keyof M]>> {
  return (value) => {
    if (!isRecord(value)) {
      return expected('an object', value);
    }
    const tag = value[key];
    if (typeof tag !== 'string' || !Object.hasOwn(shapes, tag)) {
      return within(key, expected(`one of ${Object.keys(shapes).join(', ')}`, tag));
    }
    return (shapes[tag] as Decoder<DecodedType<M[keyof M]>>)(value);
  };
}

/** The first of several decoders that accepts the value; the last one's failure otherwise. */
export function union<D extends readonly Decoder<unknown>[]>(
  ...decoders: D
): Decoder<DecodedType<D[number]>> {
  return (value) => {
    let last: DecodeFailure = expected('a known shape', value);
    for (const decoder of decoders) {
      const result = decoder(value);
      if (result.ok) {
        return result as Decoded<DecodedType<D[number]>>;
      }
      last = result;
    }
    return last;
  };
}

/** A decoded value turned into another; the conversion must not throw. */
export function map<T, U>(decoder: Decoder<T>, convert: (value: T) => U): Decoder<U> {
  return (value) => {
    const result = decoder(value);
    return result.ok ? ok(convert(result.value)) : result;
  };
}

/** A decoded value that must also pass a check; the reason is given when it does not. */
export function refine<T>(
  decoder: Decoder<T>,
  check: (value: T) => boolean,
  reason: string,
): Decoder<T> {
  return (value) => {
    const result = decoder(value);
    return !result.ok || check(result.value) ? result : fail(reason);
  };
}

/** A decoder defined in terms of itself, for nested shapes such as trees. */
export function lazy<T>(make: () => Decoder<T>): Decoder<T> {
  return (value) => make()(value);
}

/**
 * Runs a decoder on a value that came from outside. Never throws: a conversion that throws counts
 * as a failure of the whole value, since it means the input was not what the conversion expects.
 */
export function decode<T>(decoder: Decoder<T>, value: unknown): Decoded<T> {
  try {
    return decoder(value);
  } catch (error) {
    return fail(error instanceof Error ? error.message : 'the value could not be read');
  }
}

/** A failure as one line for logs and error messages, e.g. `items[2].name: expected a string`. */
export function failureText(failure: DecodeFailure): string {
  return failure.path === '' ? failure.reason : `${failure.path}: ${failure.reason}`;
}
