// Reads Debian's GeoNames name catalogues (gettext files keyed by GeoNames id).
import { readFileSync } from 'node:fs';

const CATALOGUE_DIR = '/usr/share/locale';

export function readCatalogue(language) {
  const bytes = readFileSync(`${CATALOGUE_DIR}/${language}/LC_MESSAGES/geonames.mo`);
  const magic = bytes.readUInt32LE(0);
  if (magic !== 0x950412de) throw new Error(`geonames.mo (${language}) is not a little-endian gettext file`);
  const count = bytes.readUInt32LE(8);
  const keys = bytes.readUInt32LE(12);
  const values = bytes.readUInt32LE(16);
  const names = new Map();
  const text = (table, i) => {
    const length = bytes.readUInt32LE(table + 8 * i);
    const offset = bytes.readUInt32LE(table + 8 * i + 4);
    return bytes.toString('utf8', offset, offset + length);
  };
  for (let i = 0; i < count; i++) names.set(text(keys, i), text(values, i));
  return names;
}
