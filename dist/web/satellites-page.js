// The page round the program: one instance of the module (Satellites, from satellites.js) per
// pair of tables shown. The sample from this folder at start; the user's own files, given with
// the chooser or dropped, in a new instance with --data /user/, which replaces the one shown
// only once its tables have loaded without a complaint.
'use strict';

const sampleFiles = ['varo_data.csv', 'tesk_data.csv', 'courier_new.ttf'];
const tableNames = ['varo_data.csv', 'tesk_data.csv'];
const fontName = 'courier_new.ttf';

const statusArea = document.getElementById('status');
const progressText = document.getElementById('progress');
const saveButton = document.getElementById('save');
const view = document.getElementById('view');

// Compiled once; every instance reuses it. Read whole first: a plain static server may not say
// application/wasm, which compiling while downloading needs.
const wasmModule = fetch('satellites.wasm').then((response) => {
  if (!response.ok) throw new Error(`satellites.wasm: ${response.status} ${response.statusText}`);
  return response.arrayBuffer();
}).then((bytes) => WebAssembly.compile(bytes));
const sample = Promise.all(sampleFiles.map(async (name) => {
  const response = await fetch(name);
  if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
  return [name, new Uint8Array(await response.arrayBuffer())];
}));

let shown = null;  // the instance whose canvas is on the page

function say(line, isError) {
  statusArea.textContent += line + '\n';
  statusArea.scrollTop = statusArea.scrollHeight;
  (isError ? console.error : console.log)(line);
}

// Starts an instance on `args` with `files` (a promise of [name, bytes] pairs) in `folder`;
// resolves with it once its tables have loaded, or with null when it could not read one or
// ended first. The instance starts (its window, its drawing) while the files are still read;
// its loading begins once they are written (Module.satellitesTablesThere).
function launch(args, folder, files) {
  return new Promise((resolve) => {
    const canvas = document.createElement('canvas');
    canvas.className = 'loading';
    canvas.width = 770;
    canvas.height = 1085;
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());  // right drag zooms
    view.appendChild(canvas);
    let refused = false;
    const instance = {canvas, module: null, exitStatus: null};
    const fail = () => {
      canvas.remove();
      resolve(null);
    };
    Satellites({
      canvas,
      arguments: args,
      instantiateWasm(imports, done) {
        wasmModule.then((compiled) => WebAssembly.instantiate(compiled, imports).then((wasm) => done(wasm, compiled)));
        return {};
      },
      preRun: [(module) => {
        // The program's own folder (see its executable path), where its frame loop starts.
        module.FS.mkdirTree('/satellites/build/bin/release');
        module.FS.mkdirTree('/satellites/data');
        module.FS.mkdirTree(folder);
        files.then((read) => {
          // Taken as they are, not copied: the program only reads them.
          for (const [name, bytes] of read) module.FS.writeFile(folder + name, bytes, {canOwn: true});
          module.satellitesTablesThere = true;
        }, (error) => {
          say(error.message, true);
          module._satellitesQuit();  // its end leaves this pair unshown
        });
      }],
      print: (line) => say(line, false),
      printErr: (line) => {
        say(line, true);
        // The desktop's words for a table it cannot open: this pair is not shown.
        if (/^\[ofxCsv\] Error opening /.test(line)) refused = true;
      },
      satellitesProgress: (stage, done, total) => {
        if (stage !== 'ready') {
          progressText.textContent = `Loading: ${stage} ${done} of ${total}`;
          return;
        }
        if (refused) {
          instance.module._satellitesQuit();
          fail();
          return;
        }
        // Set-up and the first frame follow in the same turn; a run that set-up ended (an
        // unknown --select user) has exited by the time this runs.
        setTimeout(() => { if (instance.exitStatus === null) resolve(instance); }, 0);
      },
      satellitesPictureSaved: (written) => downloadPicture(instance, written),
      // A fault in the program (what it could not catch): said, and this pair is not shown.
      onAbort: (what) => {
        say(`The program stopped: ${what}`, true);
        instance.exitStatus = 1;
        if (instance !== shown) fail();
      },
      onExit: (status) => {
        instance.exitStatus = status;
        if (instance === shown) progressText.textContent = `The program ended (status ${status}).`;
        else fail();
      },
    }).then((module) => { instance.module = module; });
  });
}

function show(instance) {
  if (shown) shown.module._satellitesQuit();
  const previous = shown;
  shown = instance;
  instance.canvas.classList.remove('loading');
  if (previous) previous.canvas.remove();
  saveButton.disabled = false;
  progressText.textContent = 'Ready.';
  performance.mark('satellites-shown');  // for timing the page: its first frame is drawn
}

function downloadPicture(instance, written) {
  if (!written) {
    progressText.textContent = 'The picture could not be saved.';
    return;
  }
  // Written with the mode its umask gives, which under emscripten lets nobody read it.
  instance.module.FS.chmod('/picture.png', 0o644);
  const bytes = instance.module.FS.readFile('/picture.png');
  instance.module.FS.unlink('/picture.png');
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
  link.download = 'satellites.png';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  if (window.satellitesPictureHook) window.satellitesPictureHook(bytes);
}

async function startSample() {
  const select = new URLSearchParams(location.search).get('select');
  let instance = null;
  if (select !== null) {
    instance = await launch(['--select', select], '/satellites/data/', sample);
    // An unknown user ends that run with the desktop's message: the sample is shown unselected.
  }
  if (!instance) instance = await launch([], '/satellites/data/', sample);
  if (instance) show(instance);
  else progressText.textContent = 'The sample could not be shown.';
}

// The user's files: the two tables by their names, a font by any .ttf name.
async function openUserFiles(fileList) {
  performance.mark('satellites-files-given');  // for timing the page
  const reads = new Map();
  for (const file of fileList) {
    const name = file.name.toLowerCase().endsWith('.ttf') ? fontName : file.name;
    if (!tableNames.includes(name) && name !== fontName) {
      say(`${file.name}: not used (the page takes varo_data.csv, tesk_data.csv and a .ttf font)`, true);
      continue;
    }
    reads.set(name, file.arrayBuffer().then((bytes) => [name, new Uint8Array(bytes)], () => {
      throw new Error(`[ofxCsv] Error opening ${file.name}.`);
    }));
  }
  if (reads.size === 0) return;
  if (!reads.has(fontName)) reads.set(fontName, sample.then((files) => files.find(([name]) => name === fontName)));
  // The view shown draws its frames on the thread that takes the files in: while they are
  // read, and the new tables loaded, it draws only now and then (nothing in it moves).
  if (shown) shown.module._satellitesSlowDown(1);
  progressText.textContent = 'Reading your files…';
  const instance = await launch(['--data', '/user/'], '/user/', Promise.all(reads.values()));
  if (instance) {
    show(instance);
  } else {
    if (shown) shown.module._satellitesSlowDown(0);
    say('The view stays as it was.', true);
    progressText.textContent = 'Your tables were not shown.';
  }
}

document.getElementById('files').addEventListener('change', (event) => {
  openUserFiles([...event.target.files]);
  event.target.value = '';
});
saveButton.addEventListener('click', () => { if (shown) shown.module._satellitesSavePicture(); });
// Drops anywhere on the page, before the program's canvas would take them.
window.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dragging');
}, true);
window.addEventListener('dragleave', () => document.body.classList.remove('dragging'), true);
window.addEventListener('drop', (event) => {
  event.preventDefault();
  event.stopPropagation();
  document.body.classList.remove('dragging');
  openUserFiles([...event.dataTransfer.files]);
}, true);

startSample().catch((error) => say(`The page could not start: ${error.message}`, true));
