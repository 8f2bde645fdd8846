// The ranking table as this browser keeps it for the site, shared by every tab of the page as the
// terminal's runs share one quelp.dat: read afresh from IndexedDB, written whole in one
// transaction, under a Web Lock all the site's tabs share. The table stays where the page kept it
// before (the entry of quelp.dat in the database of the /ranking folder), so a ranking already
// kept is kept, and earlier pages still read it. A browser that gives the page no storage keeps
// the table in this page for as long as it is open, across its runs.
'use strict';

const tsubahakiRanking = (() => {
  const DATABASE = '/ranking';
  const DATABASE_VERSION = 21;
  const FILES = 'FILE_DATA';
  const ENTRY = '/ranking/quelp.dat';
  const FILE_MODE = 0o100666;  // a regular file, as the folder's entries have always been stored
  const LOCK = 'tsubahaki quelp.dat';
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('tsubahaki ranking') : null;
  const listeners = [];
  let noStorage = null;  // why the browser keeps nothing for the page, once that is known
  let inPage = new Uint8Array(0);  // the table as this page last read or saved it
  let release = null;

  // The database as the page's folder storage made it: one store of entries by path, an index on
  // their time stamps.
  function openDatabase() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(DATABASE, DATABASE_VERSION);
      request.onupgradeneeded = () => {
        const database = request.result;
        const files = database.objectStoreNames.contains(FILES)
          ? request.transaction.objectStore(FILES) : database.createObjectStore(FILES);
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('another page holds the storage'));
    });
  }

  // One transaction on the entries; its work's result once it has completed.
  async function inTransaction(mode, work) {
    const database = await openDatabase();
    try {
      return await new Promise((resolve, reject) => {
        const transaction = database.transaction(FILES, mode);
        let result;
        work(transaction.objectStore(FILES), (value) => { result = value; });
        transaction.oncomplete = () => resolve(result);
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () => reject(transaction.error || new Error('the transaction was aborted'));
      });
    } finally {
      database.close();
    }
  }

  function giveUpStorage(error) {
    noStorage = String(error && error.message ? error.message : error);
    tellChanged();
  }

  function tellChanged() {
    for (const listener of listeners) listener();
  }

  // The stored bytes, none before a first result is saved.
  async function load() {
    if (noStorage === null) {
      try {
        const entry = await inTransaction('readonly', (files, done) => {
          const request = files.get(ENTRY);
          request.onsuccess = () => done(request.result);
        });
        inPage = entry && entry.contents ? new Uint8Array(entry.contents) : new Uint8Array(0);
      } catch (error) {
        giveUpStorage(error);
      }
    }
    return inPage.slice();
  }

  // The whole table in one transaction; the other tabs hear of it.
  async function save(bytes) {
    inPage = new Uint8Array(bytes);
    if (noStorage === null) {
      try {
        await inTransaction('readwrite', (files) => {
          files.put({ timestamp: new Date(), mode: FILE_MODE, contents: inPage.slice() }, ENTRY);
        });
      } catch (error) {
        giveUpStorage(error);
      }
    }
    if (channel) channel.postMessage('saved');
    tellChanged();
    return true;
  }

  // The lock of every tab of the site, waited for at most waitMs; true once it is held, until
  // unlock. A browser without Web Locks, or a lock not had in time, goes on without it.
  function lock(waitMs) {
    unlock();
    if (!navigator.locks) return Promise.resolve(false);
    const abandon = new AbortController();
    const timer = setTimeout(() => abandon.abort(), waitMs);
    return new Promise((granted) => {
      navigator.locks.request(LOCK, { signal: abandon.signal }, () => {
        clearTimeout(timer);
        granted(true);
        return new Promise((resolve) => { release = resolve; });
      }).catch(() => granted(false));
    });
  }

  function unlock() {
    if (release) release();
    release = null;
  }

  if (channel) channel.onmessage = () => tellChanged();

  return {
    lock, unlock, load, save,
    onChange: (listener) => listeners.push(listener),
    storageMissing: () => noStorage,
  };
})();

// The table shown beside the game from the start, read again whenever a tab saves: five places,
// the names in Shift_JIS as the game keeps them, and where the table really lives.
(() => {
  const body = document.getElementById('ranking-places');
  const where = document.getElementById('ranking-where');
  const names = new TextDecoder('shift_jis');
  const RECORD = 24;
  const NAME_FIELD = 20;

  function placeRow(bytes, place) {
    const record = new Uint8Array(RECORD);
    record.set(bytes.subarray(place * RECORD, (place + 1) * RECORD));
    const end = record.subarray(0, NAME_FIELD).indexOf(0);
    const pay = new DataView(record.buffer).getInt32(NAME_FIELD, true);
    const row = document.createElement('tr');
    for (const text of [`${place + 1}`, names.decode(record.subarray(0, end < 0 ? NAME_FIELD : end)), `${pay}`]) {
      const cell = document.createElement('td');
      cell.textContent = text;
      row.append(cell);
    }
    return row;
  }

  async function refresh() {
    const bytes = await tsubahakiRanking.load();
    const missing = tsubahakiRanking.storageMissing();
    where.textContent = missing === null
      ? 'The ranking (quelp.dat) is kept in this browser\'s storage for this site, shared by its tabs.'
      : `This browser keeps no ranking for the page (${missing}): it lasts while the page is open.`;
    body.replaceChildren(...[0, 1, 2, 3, 4].map((place) => placeRow(bytes, place)));
  }

  let refreshing = Promise.resolve();
  const refreshInTurn = () => { refreshing = refreshing.then(refresh, refresh); };
  tsubahakiRanking.onChange(refreshInTurn);
  refreshInTurn();
})();
