// The user guide in English.
import { oceanArticle } from '../generate';
import type {
  ArticleText,
  GeneratorLabels,
  GuideLanguageModule,
  OceanLayerText,
  SpeciesText,
} from '../types';

const DISCLAIMER =
  'Map data are forecasts and estimates from models, satellites and stations; they help you choose where to go but do not replace what you see at sea, official weather bulletins or the rules of the fisheries authorities.';
const DISCLAIMER_SHORT =
  '> Figures are estimates for reference; always check them against what you see and the official bulletins.';

const LABELS: GeneratorLabels = {
  whereToLook: 'Where to look',
  coloursAndUnits: 'Colours and units',
  unit: 'Unit',
  forFishing: 'What it means for fishing',
  factorIntro: 'How the Pelora species use this factor in their score:',
  howToShow: 'How to show it',
  species: 'Species',
  bestRange: 'Best range',
  importance: 'Importance',
  eddyAlike: 'both kinds alike',
  eddyWarm: 'prefers warm (anticyclonic) eddies',
  eddyCold: 'prefers cold eddies (upwelling)',
  turningOn: 'Turning it on',
  habitatLine:
    'The habitat layer colours every sea cell by how well it suits {name}, from 0 to 100: the warmer the colour, the better the water.',
  foundIn: 'Found in',
  notFoundIn: 'Not found in',
  missingHint:
    'Where the species does not live, its habitat layer stays empty. That is not missing data: the model only scores the waters where the species really occurs.',
  tips: 'Tips',
  preferences: 'Preferences',
  preferencesIntro:
    'Each factor gives 0 to 100 points: full points inside the good range, fewer towards the limits, none outside them. The final score is the weighted average.',
  factor: 'Factor',
  goodRange: 'Good range (peak)',
  limits: 'Limits',
  weight: 'Weight',
  gate: 'Only cells with water at {sst} °C, a depth of {depth} m and both temperature and chlorophyll data are scored; the map outlines zones from 75 points up.',
  season: 'Season',
  noSeason: 'The model adds no seasonal points for this species.',
  points: 'points',
  and: 'and',
  months: ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'],
  fullStop: '.',
  listJoin: ', ',
  regions: {
    vn_scs: 'Vietnamese waters / South China Sea',
    gulf_of_thailand: 'Gulf of Thailand',
    andaman: 'Andaman Sea',
  },
  factors: {
    sst: 'Water temperature (°C)',
    depth: 'Depth (m)',
    sshg: 'Sea-surface slope (m/100 km)',
    chl: 'Chlorophyll (mg/m³)',
    sal: 'Salinity (PSU)',
    cur: 'Current speed (kn)',
    eddy: 'Eddies',
    chlg: 'Chlorophyll front (mg/m³/km)',
    slope: 'Seabed slope (°)',
  },
};

const SHOW_OCEAN =
  'Open the **Ocean** panel on the right, press **Add layer** and pick this layer; or press its round button on the layer rail if you pinned it. Drag the date bar under the map to see another day.';

const OCEAN_LAYERS: OceanLayerText[] = [
  {
    id: 'nhiet-do-nuoc',
    title: 'Water temperature',
    summary: 'Daily sea-surface temperature, the most useful layer for finding fish.',
    keywords: 'temperature sst warm cold water',
    meaning:
      'This layer shows how warm or cold the sea is at each place. Fish are cold-blooded, so each species gathers in its own temperature band; the boundary between warm and cold water is often where bait and fish collect.',
    look: 'Look for colour bands that change fast over a short distance (temperature fronts), the cold upwelling off the south-central coast of Vietnam in summer, and warm tongues spreading from river mouths.',
    unit: '°C',
    read: 'Blue is cold water, yellow and red are warm water. Move the pointer over the sea to read the exact figure in the status bar.',
    fish: 'Most Pelora species weigh water temperature heavily. Tunas like 26–29 °C; coastal pelagic fish stand warmer water.',
    show: SHOW_OCEAN,
    factor: 'sst',
  },
  {
    id: 'do-man',
    title: 'Salinity',
    summary: 'How salty the sea is; shows how far river water reaches out to sea.',
    keywords: 'salinity psu fresh water river plume',
    meaning:
      'Salinity tells how much salt the water holds. Rivers freshen the sea near the coast, above all in the rainy season; offshore water stays steady around 33–34.',
    look: 'Look at the fresher water off the Mekong and Red River mouths and in the Gulf of Thailand in the rainy season, and at the line where fresh meets salt water.',
    unit: 'PSU (about grams of salt per litre)',
    read: 'Pale colours are less salty water, deep colours saltier water. A change of 1 PSU over a few nautical miles is already a boundary worth noting.',
    fish: 'The fresh–salt boundary brings silt and nutrients and draws small pelagic fish. Offshore species avoid water that is too fresh.',
    show: SHOW_OCEAN,
    factor: 'sal',
  },
  {
    id: 'dong-chay',
    title: 'Currents',
    summary: 'Direction and speed of the surface current, drawn as arrows or moving particles.',
    keywords: 'current flow speed direction drift',
    meaning:
      'This layer shows which way the water moves and how fast. Currents push the boat, carry drifting nets and gather bait where water converges.',
    look: 'Look for places where two currents meet, water turning in circles (eddies) and strong currents along the edge of the continental shelf.',
    unit: 'knots',
    read: 'Fast particles with long trails are strong currents. With the arrow style, arrows point where the water flows to.',
    fish: 'A moderate current brings food to the fish; a very strong one makes setting nets and lines hard. Count the current in when you estimate steaming time.',
    show: SHOW_OCEAN + ' In the layer settings, choose the **Particles** or **Arrows** style.',
    factor: 'cur',
  },
  {
    id: 'do-cao-song',
    title: 'Wave height',
    summary: 'Forecast significant wave height by day, to pick a safe day to go out.',
    keywords: 'waves wave height rough sea safety',
    meaning:
      'Significant wave height is the average height of the highest third of the waves. Single waves can be twice that figure.',
    look: 'Watch the high seas of the north-east monsoon off northern and central Vietnam, and the swell that arrives ahead of a storm.',
    unit: 'm',
    read: 'Green is calm sea, yellow moderate waves, red and purple high waves that are dangerous for small boats.',
    fish: 'Waves decide whether you can go at all. Drag the date bar to see the coming days before planning a trip.',
    show: SHOW_OCEAN,
  },
  {
    id: 'do-cao-mat-bien',
    title: 'Sea-surface height',
    summary: 'The sea surface rises and falls by tens of centimetres; it reveals eddies and currents.',
    keywords: 'sea surface height ssh eddies',
    meaning:
      'The sea is not flat: warm water expands and raises the surface, cold eddies make it dip. Satellites measure these differences.',
    look: 'Look for round highs (warm eddies) and lows (cold eddies), and places where the surface slopes steeply: strong currents run there.',
    unit: 'm',
    read: 'Warm colours are a high surface, cool colours a low one. Where colours change quickly, the surface slopes.',
    fish: 'Tunas and squid often feed on the rims of eddies, where the surface slopes most.',
    show: SHOW_OCEAN,
    factor: 'sshg',
  },
  {
    id: 'di-thuong-mat-bien',
    title: 'Sea-level anomaly',
    summary: 'How much higher or lower the sea surface is than its long-term mean.',
    keywords: 'anomaly sla warm cold eddy',
    meaning:
      'The anomaly is the difference from the mean. A positive anomaly is usually a warm eddy, a negative one a cold eddy with upwelling.',
    look: 'Round patches 50–200 km across off central Vietnam and in the middle of the South China Sea.',
    unit: 'm',
    read: 'Red is higher than usual, blue lower. Zero is exactly the mean.',
    fish: 'Cold eddies lift nutrients; warm eddies gather large fish on their rims; each species prefers its own kind.',
    show: SHOW_OCEAN,
    factor: 'eddy',
  },
  {
    id: 'fsle',
    title: 'Convergence lines (FSLE)',
    summary: 'Lines where the water is stretched hard, where debris, bait and fish gather in bands.',
    keywords: 'fsle lyapunov convergence front',
    meaning:
      'FSLE measures how fast two neighbouring drops of water are pulled apart by the currents. High values draw thin lines: the boundaries between different water masses.',
    look: 'Look for long, strongly coloured curved lines offshore; they often match temperature and chlorophyll fronts.',
    unit: '1/day',
    read: 'The darker the line, the harder the water is stretched. Pale areas are uniform water.',
    fish: 'Along these lines weed, floating debris and bait gather in bands, and large pelagic fish follow them to feed.',
    show: SHOW_OCEAN,
  },
  {
    id: 'do-sau',
    title: 'Depth',
    summary: 'Seabed depth with relief shading, to see the shelf edge, banks and trenches.',
    keywords: 'depth bathymetry seabed shelf bank',
    meaning:
      'This layer draws the depth of the seabed. Relief shading shows the edge of the continental shelf, seamounts and deep trenches.',
    look: 'The shelf edge (where the seabed drops away from about 200 m), offshore banks and the deep trench close to the central Vietnamese coast.',
    unit: 'm',
    read: 'Light colours are shallow water, dark colours deep water. Move the pointer to read the depth in the status bar.',
    fish: 'Coastal fish live in shallow water, bigeye tuna need deep water. Shelf edges and seamounts cause upwelling and gather bait.',
    show: SHOW_OCEAN + ' Also turn on **Depth contours** for the 50, 100 and 200 m lines.',
    factor: 'depth',
  },
  {
    id: 'diep-luc',
    title: 'Chlorophyll',
    summary: 'Algae in the water measured by satellite: where the food chain starts.',
    keywords: 'chlorophyll algae chl green water',
    meaning:
      'Chlorophyll shows whether the water holds much algae. Algae feed zooplankton, zooplankton feed small fish, and small fish feed large fish.',
    look: 'Dark green coastal water, the summer upwelling plume off south-central Vietnam, and the boundary between green and clear water offshore.',
    unit: 'mg/m³ (logarithmic scale)',
    read: 'The scale is logarithmic: each colour step is twice the algae. Clouds hide the data; such cells stay empty.',
    fish: 'Small pelagic fish gather where chlorophyll is high; tunas travel along the edge of green water, where clear water meets water rich in bait.',
    show: SHOW_OCEAN,
    factor: 'chl',
  },
  {
    id: 'diep-luc-mo-hinh',
    title: 'Chlorophyll (model)',
    summary: 'Chlorophyll computed by a model: no cloud gaps, and forecasts too.',
    keywords: 'chlorophyll model forecast',
    meaning:
      'When clouds hide the sea from the satellite, a marine ecosystem model still computes chlorophyll. This layer has no gaps and covers the coming days.',
    look: 'Use it like the Chlorophyll layer, above all in the rainy and storm season when satellite images are cloudy.',
    unit: 'mg/m³',
    read: 'Same colour scale as the Chlorophyll layer. Small details are smoother than in satellite images because the model cells are larger.',
    fish: 'Shows water rich in bait even on days without a satellite image. Compare with the satellite layer when there is one.',
    show: SHOW_OCEAN,
  },
  {
    id: 'nang-suat-so-cap',
    title: 'Primary production',
    summary: 'Carbon the algae make each day: how much food the sea is producing.',
    keywords: 'primary production npp productivity',
    meaning:
      'Primary production measures how fast algae grow. Chlorophyll says how much algae there is; production says how fast it is being made.',
    look: 'Upwelling areas, large river mouths and the rims of cold eddies.',
    unit: 'mg C/m²/day',
    read: 'The warmer the colour, the more food the water produces.',
    fish: 'Highly productive water keeps schools of small pelagic fish for weeks; larger fish arrive a few days later.',
    show: SHOW_OCEAN,
  },
  {
    id: 'dong-vat-phu-du',
    title: 'Zooplankton',
    summary: 'The direct food of small pelagic fish and squid, estimated by a model.',
    keywords: 'zooplankton bait food',
    meaning:
      'Zooplankton are small drifting animals that eat algae. They are the main food of anchovy, scad, mackerel and squid.',
    look: 'They usually follow high chlorophyll by a few days, shifted downstream by the current.',
    unit: 'g/m²',
    read: 'Dark colours mean plenty of food.',
    fish: 'Use it with the Chlorophyll layer to guess where small pelagic fish will gather in the coming days.',
    show: SHOW_OCEAN,
  },
  {
    id: 'carbon-hoa-tan',
    title: 'Dissolved carbon',
    summary: 'Total dissolved inorganic carbon, a marker of water masses.',
    keywords: 'dissolved carbon dic',
    meaning:
      'Dissolved carbon differs between offshore, upwelled and river water, so it helps to tell water masses apart.',
    look: 'Water upwelled from depth holds more carbon than offshore surface water.',
    unit: 'mmol/m³',
    read: 'Dark colours mean more dissolved carbon.',
    fish: 'Rarely used on its own to find fish; useful to spot upwelling when clouds hide the temperature image.',
    show: SHOW_OCEAN,
  },
  {
    id: 'ph',
    title: 'pH',
    summary: 'How acidic the sea water is.',
    keywords: 'ph acidity',
    meaning:
      'Sea water is slightly alkaline, with a pH of about 8.0–8.2. Upwelled water and river water have a lower pH.',
    look: 'Low pH near river mouths and where deep water rises.',
    unit: 'no unit',
    read: 'The scale is narrow: a difference of 0.1 is already clear.',
    fish: 'Long periods of low pH harm young shellfish; for daily trips, use this layer to recognise water masses.',
    show: SHOW_OCEAN,
  },
  {
    id: 'pco2',
    title: 'Surface pCO₂',
    summary: 'Partial pressure of CO₂ at the surface: whether the sea takes up or gives off CO₂.',
    keywords: 'pco2 co2 gas',
    meaning:
      'When the water’s pCO₂ is above the air’s, the sea gives off CO₂; below it, the sea takes CO₂ up. Upwelled water usually has a high pCO₂.',
    look: 'Coastal upwelling plumes and algal blooms (low pCO₂).',
    unit: 'µatm',
    read: 'Warm colours are a high pCO₂.',
    fish: 'A secondary sign of upwelling and blooms; use it with the Water temperature and Chlorophyll layers.',
    show: SHOW_OCEAN,
  },
  {
    id: 'sat-hoa-tan',
    title: 'Dissolved iron',
    summary: 'A trace nutrient algae need to grow; scarce offshore, plentiful near the coast.',
    keywords: 'dissolved iron fe nutrient',
    meaning:
      'Iron is a trace nutrient. Far offshore, a lack of iron keeps algae from growing even with plenty of light.',
    look: 'Coastal waters, river mouths and where wind carries dust from land out to sea.',
    unit: 'µmol/m³',
    read: 'Dark colours mean more iron.',
    fish: 'Explains why some offshore water stays poor in algae; not used on its own to find fish.',
    show: SHOW_OCEAN,
  },
  {
    id: 'suy-giam-anh-sang',
    title: 'Turbidity (light attenuation)',
    summary: 'How fast light fades with depth: murky or clear water.',
    keywords: 'turbidity kd490 light clear water',
    meaning: 'The higher the figure, the murkier the water (silt or algae). Clear water has a low figure.',
    look: 'Murky water off river mouths and in shallow areas after strong wind; clear water offshore.',
    unit: '1/m',
    read: 'Dark colours are murky water.',
    fish: 'Sight hunters such as tuna and mackerel prefer clear water; small pelagic fish stand murkier water.',
    show: SHOW_OCEAN,
  },
];

const SPECIES: Record<string, SpeciesText> = {
  ca_ngu_vay_vang: {
    title: 'Yellowfin tuna',
    summary: 'A large offshore fish that follows temperature fronts and eddy rims over deep water.',
    keywords: 'yellowfin tuna handline',
    lives:
      'Yellowfin tuna live in the surface and middle layers of deep water beyond the continental shelf. They travel in schools and feed where warm water meets water rich in bait.',
    toolbar: 'Press the yellowfin tuna icon in the **Fish species** group of the layer rail.',
    tips: [
      'Also turn on Sea-surface height to see eddy rims.',
      'At night, handlining under lights on the rim of a high-score area often works better than in its middle.',
      'High scores far from the coast: check the waves for the coming days before you go.',
    ],
    boxNames: ['South China Sea season', 'Andaman season'],
  },
  ca_ngu_dai_duong: {
    title: 'Bigeye tuna',
    summary: 'The deep-water tuna, diving to cool layers by day.',
    keywords: 'bigeye tuna oceanic',
    lives:
      'Bigeye tuna live over water deeper than 500 m; they dive deep by day and come close to the surface at night.',
    toolbar: 'Press the bigeye tuna icon in the **Fish species** group of the layer rail.',
    tips: [
      'The Depth layer rules out shallow water at once.',
      'Check the sea-level anomaly: the rim of a warm eddy is worth a try.',
    ],
    boxNames: ['South China Sea season'],
  },
  ca_thu: {
    title: 'Spanish mackerel',
    summary: 'A shelf predator that follows bait schools along water boundaries.',
    keywords: 'spanish mackerel king mackerel',
    lives:
      'Spanish mackerel live on the continental shelf at 20–80 m and hunt schools of scad and anchovy where green water meets clear water.',
    toolbar: 'Press the mackerel icon in the **Fish species** group of the layer rail.',
    tips: [
      'Also turn on Chlorophyll: mackerel keep to the edge of green water.',
      'In the north-east monsoon, mackerel move south through the Gulf of Tonkin and along central Vietnam.',
    ],
    boxNames: ['Northern and north-central season', 'Southern season'],
  },
  ca_noi_nho: {
    title: 'Small pelagic fish',
    summary: 'Anchovy, sardine and other small schooling fish that feed on plankton.',
    keywords: 'small pelagic anchovy sardine',
    lives:
      'Small pelagic fish form large schools in shallow coastal water and on the shelf, where algae and plankton are plentiful.',
    toolbar: 'Press the small pelagic icon in the **Fish species** group of the layer rail.',
    tips: [
      'Chlorophyll matters most for this group.',
      'After a few days of strong wind, coastal upwelling often brings the fish up.',
    ],
    note: 'This group is present all year; the model adds no seasonal points.',
  },
  ca_nuc_suong: {
    title: 'Round scad',
    summary: 'A shelf scad that gathers on the rims of cold eddies and on slopes.',
    keywords: 'round scad decapterus',
    lives:
      'Round scad live on the shelf at 40–150 m, plentiful on the south-central Vietnamese grounds in the upwelling season.',
    toolbar: 'Press the scad icon in the **Fish species** group of the layer rail.',
    tips: [
      'Shelf edges with a steep seabed are where scad gather.',
      'In summer, follow the cold plume off Ninh Thuan and Binh Thuan.',
    ],
    boxNames: ['South-central upwelling season'],
  },
  ca_chich: {
    title: 'Coastal small pelagic',
    summary: 'Pelagic fish that live close inshore in warm, shallow and murky water.',
    keywords: 'coastal pelagic inshore',
    lives:
      'Coastal pelagic fish live in shallow water under 30 m, near river mouths and lagoons where the water is rich in nutrients.',
    toolbar: 'Press the coastal pelagic icon in the **Fish species** group of the layer rail.',
    tips: ['Watch the Salinity layer after heavy rain: the fish move out to the edge of the fresh water.'],
    note: 'This coastal group is present all year; the model adds no seasonal points.',
  },
  muc_noi: {
    title: 'Oceanic squid',
    summary: 'Offshore squid that rise towards the surface at night on cold-eddy rims.',
    keywords: 'squid oceanic jigging',
    lives:
      'Oceanic squid live over deep water beyond the shelf, deep by day and close to the surface at night, following their prey.',
    toolbar: 'Press the squid icon in the **Fish species** group of the layer rail.',
    tips: [
      'Cold eddies weigh most for squid.',
      'Choose moonless nights or a late moonrise for jigging under lights.',
    ],
    boxNames: ['South China Sea squid season'],
  },
  ca_bac_ma: {
    title: 'Indian mackerel',
    summary: 'A common pelagic fish of the Gulf of Thailand and shallow shelves.',
    keywords: 'indian mackerel rastrelliger',
    lives: 'Indian mackerel school on shallow shelves at 15–50 m and feed on plankton in green water.',
    toolbar: 'Press the Indian mackerel icon in the **Fish species** group of the layer rail.',
    tips: ['In the Gulf of Thailand, check the fishing-closure layer before setting nets.'],
    boxNames: ['Gulf of Thailand season', 'Andaman season'],
  },
};

const STATIC_START: ArticleText[] = [
  {
    id: 'lam-quen',
    group: 'start',
    title: 'Getting to know Pelora',
    summary: 'What the main screen holds and where to start.',
    keywords: 'start main screen overview account sign out update version',
    body: `Pelora is a chart for fishers: a sea map with ocean data, weather, closures, the AIS vessels around you and an AI assistant.

## Parts of the screen
1. The **app bar** at the top: the Maps, AIS, Navigation, Guide and Settings tabs; the clock, the language and your account.
2. The **layer rail** on the left: round buttons that turn weather, ocean and fish-species layers on and off.
3. The **map** in the middle, with its toolbar in the top right corner.
4. The **right panel**: the layers that are on, and the AI assistant.
5. The **status bar** at the bottom: the position and the values under the pointer.

## First three steps
- Choose your language in the app bar.
- Turn on **Water temperature** and move the pointer over the sea to read the figures.
- Press **F1** at any time to open this guide.

## Account and updates
- Pelora remembers your sign-in on this computer; next time you do not need to type the password again. Sign out from the account menu in the top right corner.
- When a new version is out, a notice appears in a corner of the screen. Press **Update now**: Pelora downloads the package, checks the maker's signature and only then installs it and restarts. A package with a wrong signature is never installed.`,
  },
  {
    id: 'tuy-chinh',
    group: 'start',
    title: 'Customising the workspace',
    summary: 'Arrange the layer rail, the right panel and the density to fit your screen.',
    keywords: 'customise settings layout',
    body: `The **Settings** tab opens the customise panel beside the map.

- **Layer rail**: full, icons only, or hidden for a wider map.
- **Right panel**: open or collapsed; collapsed still keeps a quick button for the assistant.
- **Density**: compact for a small screen on board, comfortable for a large one.
- **Save as preset**: save the layout and the layers that are on, to bring them back with one click.

The layout is remembered on this computer. **Reset** returns everything to the defaults.`,
  },
  {
    id: 'khay-goi-y',
    group: 'start',
    title: 'Suggestion tray',
    summary: 'Small cards in a corner of the map suggest a useful next step.',
    keywords: 'suggestions cards tray',
    body: `The suggestion tray in a corner of the map shows one card at a time: pick a layer set on first use, add the layers that suit the species you look at, see tomorrow’s waves, or ask the assistant.

- Press the button on a card to follow it; the map changes at once.
- Press **×** to dismiss it; some cards offer **Don’t show again**.
- When the assistant proposes a map setup, the proposal also appears here as a card.`,
  },
  {
    id: 'tai-du-lieu-chuyen-di',
    group: 'start',
    title: 'Downloading data for a trip',
    summary: 'Download the ocean layers in advance to use them at sea without a connection.',
    keywords: 'offline download trip no connection',
    body: `Out at sea the connection is often gone. Before you leave port, download the layers that are on.

1. Turn on the layers you will need (for example Water temperature, Currents, Wave height).
2. In the **Ocean** panel, press **Download**.
3. Drag the frame over the sea area of your trip and choose the number of days.
4. Press **Start download** and wait until the progress bar is full.

Downloaded data stay until the trip is over. While online, Pelora keeps downloading in the background. The offline basemap is always inside the application, so coastlines and place names show even without a connection.`,
  },
  {
    id: 'quy-trinh',
    group: 'start',
    title: 'Checklist before a trip',
    summary: 'Five quick checks before you head out.',
    keywords: 'workflow plan trip checklist',
    body: `1. **Weather**: check wind, waves and storms for all the days of the trip.
2. **Closures**: turn on the fishing-closure layer and check the dates of your trip.
3. **Where the fish are**: turn on your target species and compare with Water temperature and Chlorophyll.
4. **Save spots**: add the grounds you plan to fish to the spot book.
5. **Download**: download the layers you need to see them without a connection.

You can ask the assistant: "Where should I go for tuna this week, and are the waves high?"`,
  },
];

const STATIC_DISPLAY: ArticleText[] = [
  {
    id: 'kieu-hien-thi',
    group: 'display',
    title: 'Layer display styles',
    summary: 'A data layer can be drawn as colour, contours, fronts, arrows, numbers or particles.',
    keywords: 'display style colour contour arrows particles',
    body: `Each ocean layer can be drawn in several ways. Choose in the layer’s settings in the **Ocean** panel.

| Style | Use it to |
|---|---|
| **Colour** | see the whole picture; the default of most layers |
| **Contours** | lay lines over another layer without hiding it |
| **Fronts** | colour only where values change fast (temperature or chlorophyll fronts) |
| **Footprint** | colour only the areas inside the range you choose |
| **Arrows** / **Values** | read direction and value point by point |
| **Particles** | watch the currents move |

You can turn the same layer on twice in two styles, for example Water temperature as colour and as contours.`,
  },
  {
    id: 'thang-mau',
    group: 'display',
    title: 'Colour scales and value ranges',
    summary: 'Drag the legend to focus the colours on the values you care about.',
    keywords: 'colour scale legend range',
    body: `The legend under the map tells which value each colour stands for.

- **Drag the two ends** of the legend to narrow the range: the colours spread over the values you need.
- **Auto** takes the range from what is on the screen.
- **Relative** puts the middle colour on the median, to show what is warmer or colder than its surroundings.
- **Boost contrast** brings out small differences.

The small histogram on the legend shows which values are common on the screen.`,
  },
  {
    id: 'loc-tu-dong',
    group: 'display',
    title: 'Auto-filter: find water like this spot',
    summary: 'Right-click the sea to colour the places whose water is like that point.',
    keywords: 'auto filter similar water right click',
    body: `When you know a spot that just gave fish, look for other spots with water like it.

1. Turn on the layers to compare (for example Water temperature and Chlorophyll).
2. **Right-click** that point on the map and choose **Find water like this spot**.
3. The map colours only the places where every layer that is on is close to the value at your point.

Loosen or tighten the match in the menu. Press **Clear filter** to see everything again.`,
  },
  {
    id: 'do-sau-cau-hinh',
    group: 'display',
    title: 'Choosing the water layer',
    summary: 'Some layers have data at several depths; choose one to see below the surface.',
    keywords: 'depth level profile section',
    body: `Temperature, salinity and currents have data at several levels from the surface down.

- Choose the shared depth at the top of the **Ocean** panel: every multi-depth layer follows.
- Hold the pointer over a point to see the **vertical profile**: values from the surface to the bottom at that place.

Bigeye tuna and squid feed deep by day: the temperature at 100 m tells you more than at the surface.`,
  },
];

const STATIC_FISH: ArticleText[] = [
  {
    id: 'cach-tinh-diem',
    group: 'fish',
    title: 'How the habitat score works',
    summary:
      'The model scores each sea cell for each species from temperature, chlorophyll, depth and other factors.',
    keywords: 'habitat score model',
    body: `For each species, Pelora scores every sea cell from 0 to 100.

1. **Gate**: cells outside the species’ temperature or depth band, or outside where it lives, are not scored.
2. **Factors**: each factor (temperature, chlorophyll, depth, eddies…) gives points by the species’ preferred range.
3. **Weights**: the final score is a weighted average; each species’ article lists its weights.
4. **Season**: some areas get extra points in the months the species usually appears.

A high score means **the water suits the species**, not that fish are certain to be there. Combine it with your experience and your fleet’s reports.`,
  },
  {
    id: 'vung-xac-suat',
    group: 'fish',
    title: 'Reading the likely-fish zones',
    summary: 'What the colours and outlines of a fish-species layer mean.',
    keywords: 'probability zones outline likely fish',
    body: `A fish-species layer is drawn in one of two ways:

- **Colour grid**: each cell coloured by its score, from blue (poor) to red (very good).
- **Outlined zones**: where no score grid exists, the map outlines the zones from 75 points up.

With several species on, their zones overlap; each species has its own outline colour. Move the pointer over a zone to see its score. Scores follow the day on the date bar.`,
  },
];

const STATIC_WEATHER: ArticleText[] = [
  {
    id: 'radar',
    group: 'weather',
    title: 'Rain radar',
    summary: 'Where rain is falling now, from weather radar.',
    keywords: 'radar rain thunderstorm',
    body: `The radar layer shows where rain is falling, updated every few minutes.

- Blue is light rain, yellow and red heavy rain, purple strong thunderstorms.
- Radar only covers the water near the coast (about 200–300 km from a station).
- Storm lines move fast: play the last few hours to judge where they are heading.`,
  },
  {
    id: 've-tinh',
    group: 'weather',
    title: 'Satellite cloud images',
    summary: 'Clouds seen from satellites, showing storm clusters far offshore.',
    keywords: 'satellite clouds',
    body: `Satellite images cover the open sea where radar does not reach.

- Bright white, dense and round clouds are tall thunderclouds.
- A large spiralling cloud mass can be a depression or a storm; see **Storms**.
- The infrared image works at night too.`,
  },
  {
    id: 'dong-chay-thoi-tiet',
    group: 'weather',
    title: 'Currents among the weather layers',
    summary: 'The forecast current of the weather group, and how it differs from the ocean layer.',
    keywords: 'weather current',
    body: `The weather group also has a current layer, drawn as moving streamlines.

- Use it for a quick look at the general flow together with wind and waves.
- To read figures and compare with the fish species, use the **Currents** layer of the Ocean panel.`,
  },
  {
    id: 'nhiet-do-be-mat',
    group: 'weather',
    title: 'Sea temperature among the weather layers',
    summary: 'The sea-surface temperature of the weather group, to see together with wind.',
    keywords: 'weather sea surface temperature',
    body: `This layer gives an overview of sea-surface temperature on the same colour scale as the other weather layers.

To read exact figures, choose a depth or use the auto-filter, use the **Water temperature** layer of the Ocean panel.`,
  },
  {
    id: 'gio',
    group: 'weather',
    title: 'Wind',
    summary: 'Forecast wind direction and speed by the hour.',
    keywords: 'wind beaufort',
    body: `The wind layer draws the direction with moving lines and the speed with colour.

| Speed | Beaufort | For small boats |
|---|:-:|---|
| under 11 kn | ≤ 3 | calm sea |
| 11–21 kn | 4–5 | take care |
| 22–33 kn | 6–7 | dangerous |
| 34 kn and more | ≥ 8 | stay in port |

Drag the date bar to see the wind in the coming hours.`,
  },
  {
    id: 'song',
    group: 'weather',
    title: 'Waves and swell',
    summary: 'Wind waves and swell from afar, forecast by the hour.',
    keywords: 'waves swell',
    body: `Wind waves are raised by the local wind; swell is long waves coming from far away, often ahead of a storm.

- Long-period swell (over 12 seconds) is dangerous when crossing a river bar.
- Check the wave direction too: waves against the current stand up steep and break easily.`,
  },
  {
    id: 'lop-nang-cao',
    group: 'weather',
    title: 'More weather layers',
    summary: 'Open the full list of weather layers and pin the ones you use.',
    keywords: 'all layers advanced pin',
    body: `Press **All layers** at the top of the layer rail for the full list: rain, clouds, pressure, visibility, lightning, warnings and many more.

- Press the pin to put a layer on the layer rail.
- The **Data inspector** on the map toolbar shows the weather values under the pointer.`,
  },
];

const STATIC_ALERTS: ArticleText[] = [
  {
    id: 'vung-cam-khai-thac',
    group: 'alerts',
    title: 'Fishing closures',
    summary: 'Seasonal closures and marine protected areas, coloured by date on the map.',
    keywords: 'closure closed season protected area rules',
    body: `Turn on the **Closures** button at the end of the Fish species group of the layer rail.

- **Red hatching**: closed on the day you are looking at.
- **Amber**: closing soon.
- **Teal**: marine protected area.
- **Grey**: not in force on that day.

Hover for a summary; click for the full rules and a link to the official text. When the map moves into the Gulf of Thailand or the Andaman Sea, the layer turns itself on.

> Always check the latest official text of the authorities before fishing.`,
  },
  {
    id: 'bao',
    group: 'alerts',
    title: 'Storms and tropical depressions',
    summary: 'Track, strong-wind areas and danger zone of a storm.',
    keywords: 'storm typhoon cyclone depression',
    body: `The storm layer draws the current position, the forecast track and the strong-wind areas.

- The **cone** around the track is where the centre may pass; it widens further ahead.
- The Beaufort 6 and 10 wind rings show the danger zone for boats.

During a storm, follow the official bulletins and sea bans; Pelora’s figures are for reference only.`,
  },
];

const STATIC_TOOLS: ArticleText[] = [
  {
    id: 'bo-cong-cu',
    group: 'tools',
    title: 'The map toolbar',
    summary: 'The buttons in the top right of the map: globe, data inspector, location, ruler, zone drawing.',
    keywords: 'toolbar ruler polygon globe location',
    body: `1. **Globe / 2D**: switch between the globe and the flat map.
2. **Data inspector**: show the weather values under the pointer.
3. **My location**: fly to the position the computer reports.
4. **Ruler**: click along the map to measure; each leg shows its length. Press the button again to clear.
5. **Draw zone**: click the corners, click the first one to close the zone, then save it to your account.
6. **Fishing zones & assistant**: open the zone drawer.`,
  },
  {
    id: 'thanh-thoi-gian',
    group: 'tools',
    title: 'The date bar',
    summary: 'Pick a day to see past data and forecasts.',
    keywords: 'date bar timeline forecast day',
    body: `The date bar under the map sets the day for every layer.

- Click a day or use the arrows to step back and forward one day.
- Days after today are **forecasts**; the further ahead, the less certain.
- When a layer’s data lie far from the chosen day, its legend shows a warning.`,
  },
  {
    id: 'vung-danh-bat',
    group: 'tools',
    title: 'Saved fishing zones',
    summary: 'Draw zones, save them to your account and see a summary of the sea in each.',
    keywords: 'fishing zone save summary',
    body: `1. Press **Draw zone** on the toolbar and draw the zone.
2. In the **Fishing Zones & AI** drawer, give it a name and press **Save**.
3. Saved zones show on the map on every computer you sign in on.

Choose a zone to see a summary of temperature, waves, chlorophyll and suitable species, or send it to the assistant with a question. **Archive** hides a zone you no longer use.`,
  },
];

const STATIC_VESSEL: ArticleText[] = [
  {
    id: 'ais',
    group: 'vessel',
    title: 'AIS: the vessels around you',
    summary: 'Connect an AIS receiver, see vessels on the map and their track history.',
    keywords: 'ais vessels receiver nmea track history mmsi',
    body: `Pelora receives the data of your boat’s AIS receiver and GPS and draws the vessels on the map.

## Connecting a receiver
Open the **AIS** tab, **Connections** section:
- **Automatic**: Pelora finds receivers plugged into a USB/serial port and receivers that send over the boat’s Wi-Fi.
- **Add source**: enter a UDP port, a TCP address or gpsd if you know it.
- Each source shows its state (receiving, retrying, failed) and its last error with the reason.

## On the map
Vessels received in the last 30 minutes show on the map with their names; your own boat has a course line ahead of it. Click a vessel to see its name, MMSI and speed.

## History
The **History** section keeps vessel positions for 180 days. Enter **your own MMSI** so that Pelora knows your boat. Choose a vessel to draw its track and drag the cursor to replay it.`,
  },
  {
    id: 'tro-ly',
    group: 'vessel',
    title: 'AI assistant',
    summary: 'Ask about fishing conditions, nearby vessels, closures and how to use the app.',
    keywords: 'assistant ai chat questions',
    body: `The assistant is in the right panel (the **Assistant** tab, or **Ctrl + J**).

You can ask, for example:
- "Which vessels are within 10 nautical miles of my boat?"
- "How high are the waves near the Paracels tomorrow?"
- "Where is yellowfin tuna this week?"
- "How do I download data for a trip?"

The assistant reads the open map, your boat’s position, your saved zones and your spot book. It can move the map, draw charts and propose layers: nothing changes until you press **Apply**. Press **Stop** to end an answer. Conversations are kept on this computer.

The assistant needs a connection and a signed-in account.`,
  },
  {
    id: 'so-ngu-truong',
    group: 'vessel',
    title: 'Spot book',
    summary: 'Keep your good fishing spots, with species, depth, notes and a rating.',
    keywords: 'spot book fishing spots save',
    body: `The spot book is in the **Spots** tab of the assistant panel.

- **Add spot**: type the position or use your boat’s current position.
- Note a name, species, depth, stars and a note.
- Spots show on the map; click one to edit it or to ask the assistant about conditions there.

The book is kept on this computer and needs no connection. You can ask the assistant: "Save my current position as a squid ground, 60 m deep".`,
  },
];

const STATIC_UNITS: ArticleText[] = [
  {
    id: 'doi-don-vi',
    group: 'units',
    title: 'Units of measure',
    summary: 'Nautical miles, knots, degrees and minutes, and the other units of the map.',
    keywords: 'units nautical mile knot degrees minutes',
    body: `| Quantity | Unit | Conversion |
|---|---|---|
| Distance | nautical mile | 1 NM = 1.852 km |
| Speed, current | knot | 1 kn ≈ 0.51 m/s |
| Position | degrees, minutes | 10°30′ = 10.5° |
| Depth, waves | m | |
| Temperature | °C | |

The ruler shows lengths in km; multiply by 0.54 for nautical miles.`,
  },
  {
    id: 'doc-so-lieu',
    group: 'units',
    title: 'Reading values at a point',
    summary: 'The status bar shows the position and the value of every layer that is on under the pointer.',
    keywords: 'read values status bar position pointer',
    body: `Move the pointer over the sea: the status bar at the bottom shows the position (degrees and minutes) and the value of each layer that is on at that point.

- An empty value means no data (clouds, land or outside the area).
- A value with ≈ is interpolated between the nearest cells.`,
  },
  {
    id: 'do-tin-cay',
    group: 'units',
    title: 'How far to trust the data',
    summary: 'Where the data come from and how much you can rely on them.',
    keywords: 'reliability sources accuracy',
    body: `- **Satellites** (temperature, chlorophyll): real measurements, but lost under clouds and a day late.
- **Models** (currents, salinity, waves, ecosystem): no gaps and with forecasts, but small details can be wrong.
- **Forecasts**: the further ahead, the less certain; after 5 days, look only at the trend.
- **Fish-species scores**: how well the water suits a species, not a count of fish.

When the data disagree with what you see at sea, trust your eyes.`,
  },
];

const ARTICLES: ArticleText[] = [
  ...STATIC_START,
  ...STATIC_DISPLAY,
  ...OCEAN_LAYERS.map((layer) => oceanArticle(layer, 'en', LABELS, DISCLAIMER_SHORT)),
  ...STATIC_FISH,
  ...STATIC_WEATHER,
  ...STATIC_ALERTS,
  ...STATIC_TOOLS,
  ...STATIC_VESSEL,
  ...STATIC_UNITS,
];

export const en: GuideLanguageModule = {
  language: 'en',
  ARTICLES,
  GROUPS: {
    start: 'Getting started',
    display: 'Layer display styles',
    ocean: 'Ocean layers',
    fish: 'Fish species layers',
    weather: 'Weather layers',
    alerts: 'Storms and closures',
    tools: 'Map tools',
    vessel: 'Vessel, assistant, fishing spots',
    units: 'Measuring and units',
  },
  DISCLAIMER,
  DISCLAIMER_SHORT,
  OCEAN_LAYERS,
  SPECIES,
  LABELS,
};
