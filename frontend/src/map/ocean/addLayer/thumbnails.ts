// The picture each layer shows in the add-layer dialog.
// The layer icons, which the rail's ocean tiles show too.
export const LAYER_ICONS: Readonly<Record<string, string>> = {
  'ocean-currents': '/images/layer-icons/currents.webp',
  'ocean-wave-height': '/images/layer-icons/waves.webp',
  'ocean-temp-depth': '/images/layer-icons/temperature.webp',
  'ocean-wave': '/images/layer-icons/sea-height.webp',
  'ocean-chlorophyll': '/images/layer-icons/chlorophyll.webp',
  'daily-co2': '/images/layer-icons/co2.webp',
  'ocean-salinity': '/images/layer-icons/salinity.webp',
  'daily-ph': '/images/layer-icons/ph.webp',
};

const LAYER_PICTURES: Record<string, string> = {
  ...LAYER_ICONS,
  'ocean-sla': '/ocean-wave-img.png',
  'ocean-fsle-backward': '/ocean-wave-img.png',
  'ocean-depth': '/ocean_depth_img.png',
  'daily-pft': '/daily-pft-img.png',
  'daily-bio': '/daily-bio-img.png',
  'daily-zooplankton': '/daily-zooplankton-img.png',
  'daily-carbon': '/daily-carbon-img.png',
  'daily-nutrients': '/daily-nutrients-img.png',
  'daily-optics': '/daily-optics-img.png',
};

const SPECIES_PICTURES: Record<string, string> = {
  ca_ngu_vay_vang: '/images/fish-species/yellowfin-tuna.webp',
  ca_ngu_dai_duong: '/images/fish-species/bigeye-tuna.webp',
  ca_thu: '/images/fish-species/spanish-mackerel.webp',
  ca_noi_nho: '/images/fish-species/anchovy.webp',
  ca_nuc_suong: '/ca-nuoc-noi-img.png',
  ca_chich: '/images/fish-species/goldstripe-sardinella.webp',
  muc_noi: '/images/fish-species/squid.webp',
  muc_day: '/images/fish-species/squid.webp',
  ca_bac_ma: '/images/fish-species/indian-mackerel.webp',
};

const HABITAT = 'fish-habitat-';

export function layerThumbnail(layerId: string): string | undefined {
  if (layerId.startsWith(HABITAT)) return SPECIES_PICTURES[layerId.slice(HABITAT.length)];
  return LAYER_PICTURES[layerId];
}

// Every picture the dialog may ask for, for the check that each one is shipped.
export const ALL_THUMBNAILS: readonly string[] = [
  ...new Set([...Object.values(LAYER_PICTURES), ...Object.values(SPECIES_PICTURES)]),
];
