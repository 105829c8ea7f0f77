/** @type {import('tailwindcss').Config} */
export default {
  // Every utility carries the prefix, so the page's own class names never collide.
  prefix: 'tw-',
  content: ['./index.html', './src/**/*.{ts,tsx}'],
  theme: {
    extend: {
      colors: {
        sea: {
          950: '#07131f',
          900: '#0b1a2a',
          850: '#0f2236',
          800: '#132a42',
          700: '#1c3a5a',
          600: '#2a5178',
          400: '#5f8fb8',
          300: '#8fb3d1',
          100: '#e6eef6',
        },
        accent: { DEFAULT: '#2bb3c0', strong: '#1f98a4' },
      },
    },
  },
  plugins: [],
};
